// The default sound device through ALSA, loaded when the tune plays.
#include "terminal/sound_device.h"

#include <cstdint>
#include <span>
#include <type_traits>

#ifdef DURVO_HAVE_ALSA
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#endif

namespace durvo {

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

bool play_on_sound_device(const Tune& tune) {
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

bool play_on_sound_device(const Tune&) {
  return false;
}

#endif

}  // namespace durvo
