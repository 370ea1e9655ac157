// The sound device: where no device opens, playing is silent and immediate; the sound
// library is left unloaded only where nothing at all could play.
#include "terminal/sound_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace durvo {
namespace {

using std::chrono::microseconds;
namespace fs = std::filesystem;

TEST(SoundDevice, PlayingSaysNothingOnStderr) {
  ::testing::internal::CaptureStderr();
  play_on_sound_device({{0, microseconds{1000}}}, read_sound_environment());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// A machine of its own, as a tree: each case adds one thing to an empty one.
TEST(SoundDevice, MayPlayWhereADeviceAConfigurationOrAServerIs) {
  struct Case {
    const char* what;
    const char* file;  // made under the tree, empty; "" for none
    bool settings = false;
    bool pulse = false;
    bool plays;
  };
  const Case cases[] = {
      {"nothing", "", false, false, false},
      {"a playback device", "dev/snd/pcmC0D0p", false, false, true},
      {"a capture device and a control only", "dev/snd/pcmC0D0c", false, false, false},
      {"the system's configuration", "etc/asound.conf", false, false, true},
      {"a configuration file in conf.d", "etc/alsa/conf.d/99-pulse.conf", false, false, true},
      {"the packages' conf.d", "usr/share/alsa/alsa.conf.d/50-pipewire.conf", false, false, true},
      {"the user's .asoundrc", "home/.asoundrc", false, false, true},
      {"the user's XDG configuration", "home/.config/alsa/asoundrc", false, false, true},
      {"a PulseAudio socket", "run/pulse/native", false, false, true},
      {"a PipeWire socket", "run/pipewire-0", false, false, true},
      {"ALSA_CONFIG_PATH", "", true, false, true},
      {"PULSE_SERVER", "", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char name[] = "/tmp/durvo-sound-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    fs::path root = name;
    fs::create_directories(root / "dev/snd");
    fs::create_directories(root / "etc/alsa/conf.d");  // empty: counts for nothing
    fs::create_directories(root / "home");
    fs::create_directories(root / "run");
    std::ofstream(root / "dev/snd/controlC0").put('\n');
    if (*c.file != '\0') {
      fs::create_directories((root / c.file).parent_path());
      std::ofstream(root / c.file).put('\n');
    }
    SoundEnvironment env;
    env.root = root.string();
    env.home = (root / "home").string();
    env.runtime_dir = (root / "run").string();
    env.library_settings = c.settings;
    env.pulse_server = c.pulse;
    EXPECT_EQ(sound_may_play(env), c.plays);
    fs::remove_all(root);
  }
}

}  // namespace
}  // namespace durvo
