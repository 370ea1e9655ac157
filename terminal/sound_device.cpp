// The default sound device through ALSA, loaded when the tune plays and only where
// something can play; the test of that is the first half of this file.
#include "terminal/sound_device.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <type_traits>

#ifdef DURVO_HAVE_ALSA
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#endif

namespace durvo {

namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Whether the folder holds an entry (other than . and ..) for which `wanted` holds.
template <typename Wanted>
bool holds(const std::string& folder, Wanted wanted) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    if (name != "." && name != ".." && wanted(name)) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// The kernel names a card's playback devices pcmC<card>D<device>p.
bool playback_device(std::string_view name) {
  return name.starts_with("pcmC") && name.ends_with("p");
}

}  // namespace

SoundEnvironment read_sound_environment() {
  auto get = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  SoundEnvironment env;
  env.home = get("HOME");
  env.config_home = get("XDG_CONFIG_HOME");
  env.runtime_dir = get("XDG_RUNTIME_DIR");
  env.library_settings = !get("ALSA_CONFIG_PATH").empty() || !get("ALSA_CONFIG_DIR").empty();
  env.pulse_server = !get("PULSE_SERVER").empty();
  return env;
}

bool sound_may_play(const SoundEnvironment& env) {
  if (env.library_settings || env.pulse_server) return true;
  std::string root = env.root;
  if (!root.empty() && root.back() == '/') root.pop_back();
  if (holds(root + "/dev/snd", playback_device)) return true;
  for (const char* file : {"/etc/asound.conf", "/usr/etc/asound.conf"})
    if (exists(root + file)) return true;
  auto any = [](std::string_view) { return true; };
  for (const char* folder : {"/etc/alsa/conf.d", "/usr/etc/alsa/conf.d", "/var/lib/alsa/conf.d",
                             "/usr/share/alsa/alsa.conf.d"})
    if (holds(root + folder, any)) return true;
  if (!env.home.empty() && exists(env.home + "/.asoundrc")) return true;
  std::string config = !env.config_home.empty() ? env.config_home
                       : !env.home.empty()      ? env.home + "/.config"
                                                : "";
  if (!config.empty() && exists(config + "/alsa/asoundrc")) return true;
  if (!env.runtime_dir.empty() &&
      (exists(env.runtime_dir + "/pulse/native") || exists(env.runtime_dir + "/pipewire-0")))
    return true;
  return false;
}

#ifdef DURVO_HAVE_ALSA

namespace {

// The library reports on stderr by default, which would land on the calculator's screen.
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

// The sound library is loaded when the tune plays, not when the program starts: only the
// closing screen needs it, and loading it at start-up would delay the first frame.
struct Alsa {
  decltype(&snd_lib_error_set_handler) set_error_handler = nullptr;
  decltype(&snd_pcm_open) open = nullptr;
  decltype(&snd_pcm_nonblock) nonblock = nullptr;
  decltype(&snd_pcm_set_params) set_params = nullptr;
  decltype(&snd_pcm_writei) writei = nullptr;
  decltype(&snd_pcm_recover) recover = nullptr;
  decltype(&snd_pcm_drain) drain = nullptr;
  decltype(&snd_pcm_close) close = nullptr;

  // Null where the library or one of its functions is missing.
  static const Alsa* load() {
    static const Alsa* loaded = []() -> const Alsa* {
      void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
      if (library == nullptr) return nullptr;
      static Alsa alsa;
      bool complete = true;
      auto take = [&](auto& function, const char* name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
        complete = complete && function != nullptr;
      };
      take(alsa.set_error_handler, "snd_lib_error_set_handler");
      take(alsa.open, "snd_pcm_open");
      take(alsa.nonblock, "snd_pcm_nonblock");
      take(alsa.set_params, "snd_pcm_set_params");
      take(alsa.writei, "snd_pcm_writei");
      take(alsa.recover, "snd_pcm_recover");
      take(alsa.drain, "snd_pcm_drain");
      take(alsa.close, "snd_pcm_close");
      return complete ? &alsa : nullptr;
    }();
    return loaded;
  }
};

}  // namespace

bool play_on_sound_device(const Tune& tune, const SoundEnvironment& env) {
  if (!sound_may_play(env)) return false;
  const Alsa* alsa = Alsa::load();
  if (alsa == nullptr) return false;
  alsa->set_error_handler(ignore_alsa_error);
  snd_pcm_t* pcm = nullptr;
  // Opened without blocking, so a device held by another program fails at once instead of
  // waiting; writes block again once it is open.
  if (alsa->open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
  if (alsa->nonblock(pcm, 0) < 0 ||
      alsa->set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, tone_sample_rate,
                       1, 100000) < 0) {
    alsa->close(pcm);
    return false;
  }
  bool failed = false;
  render_tune(tune, tone_sample_rate, [&](std::span<const std::int16_t> block) {
    while (!failed && !block.empty()) {
      snd_pcm_sframes_t written = alsa->writei(pcm, block.data(), block.size());
      if (written < 0) written = alsa->recover(pcm, static_cast<int>(written), 1);
      if (written < 0) {
        failed = true;
      } else {
        block = block.subspan(static_cast<std::size_t>(written));
      }
    }
  });
  if (!failed) alsa->drain(pcm);
  alsa->close(pcm);
  return !failed;
}

#else

bool play_on_sound_device(const Tune&, const SoundEnvironment&) {
  return false;
}

#endif

}  // namespace durvo
