// The sound card: plays a tune's samples on the default device, and tells beforehand
// whether anything could play at all. The samples are the tune's (console/tune.h); the
// terminal backend calls play_on_sound_device.
#pragma once

#include <string>

#include "console/tune.h"

namespace durvo {

// What decides whether the sound library could play anything: the user's and the system's
// configuration of it and the sound servers it may reach. Plain values, so that a test can
// point them at a tree of its own.
struct SoundEnvironment {
  std::string root = "/";         // where the system's paths (/dev, /etc, ...) are looked up
  std::string home;               // HOME
  std::string config_home;        // XDG_CONFIG_HOME
  std::string runtime_dir;        // XDG_RUNTIME_DIR
  bool library_settings = false;  // ALSA_CONFIG_PATH or ALSA_CONFIG_DIR set
  bool pulse_server = false;      // PULSE_SERVER set
};

// From HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR, ALSA_CONFIG_PATH, ALSA_CONFIG_DIR and
// PULSE_SERVER.
SoundEnvironment read_sound_environment();

// False only where nothing can play: no playback device under /dev/snd, no configuration
// of the sound library (~/.asoundrc, $XDG_CONFIG_HOME/alsa/asoundrc, /etc/asound.conf,
// /usr/etc/asound.conf, a file in /etc/alsa/conf.d, /usr/etc/alsa/conf.d,
// /var/lib/alsa/conf.d or /usr/share/alsa/alsa.conf.d, ALSA_CONFIG_PATH), and no sound
// server in reach (PULSE_SERVER, PulseAudio's or PipeWire's socket). A configuration may
// name a file or a network plugin, so any of them counts.
bool sound_may_play(const SoundEnvironment& env);

// Plays the tune on the default sound device and returns when it has ended. Returns false
// at once, silently, where nothing can play (the sound library is then not even loaded)
// or no device can be opened.
bool play_on_sound_device(const Tune& tune, const SoundEnvironment& env);

}  // namespace durvo
