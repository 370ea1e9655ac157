#include "console/sound_device.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <type_traits>

#ifdef DURVO_HAVE_ALSA
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#endif

namespace durvo {

namespace {

constexpr double amplitude = 0.3 * 32767;
constexpr double ramp_seconds = 0.005;  // fade in and out, so notes start and stop without a click
constexpr std::size_t block_samples = 1024;

// Collects samples and hands them on in whole blocks.
class BlockWriter {
 public:
  explicit BlockWriter(const std::function<void(std::span<const std::int16_t>)>& sink)
      : sink_(sink) {}
  void put(std::int16_t sample) {
    block_[used_++] = sample;
    if (used_ == block_.size()) flush();
  }
  void flush() {
    if (used_ != 0) sink_(std::span<const std::int16_t>(block_.data(), used_));
    used_ = 0;
  }

 private:
  const std::function<void(std::span<const std::int16_t>)>& sink_;
  std::array<std::int16_t, block_samples> block_{};
  std::size_t used_ = 0;
};

// The sample at which `micros` from the start of the tune falls; counted from the start so
// that rounding never accumulates from note to note.
long long sample_at(long long micros, int sample_rate) {
  return (micros * sample_rate + 500000) / 1000000;
}

}  // namespace

// A note sounds for its first seven eighths and is silent for the last, so repeated notes
// stay apart; a rest is silence throughout.
void render_tune(const TuneSchedule& tune, int sample_rate,
                 const std::function<void(std::span<const std::int16_t>)>& sink) {
  BlockWriter out(sink);
  const long long ramp = std::llround(ramp_seconds * sample_rate);
  long long start_micros = 0;
  for (const Tone& tone : tune) {
    const long long end_micros = start_micros + tone.duration.count();
    const long long samples =
        sample_at(end_micros, sample_rate) - sample_at(start_micros, sample_rate);
    start_micros = end_micros;
    const long long sounding = tone.frequency_hz > 0 ? samples - samples / 8 : 0;
    const double step = 2 * std::numbers::pi * tone.frequency_hz / sample_rate;
    for (long long i = 0; i < samples; ++i) {
      double value = 0;
      if (i < sounding) {
        const long long edge = std::min(i, sounding - 1 - i);
        const double gain = edge < ramp ? double(edge) / double(ramp) : 1.0;
        value = amplitude * gain * std::sin(step * double(i));
      }
      out.put(static_cast<std::int16_t>(std::lround(value)));
    }
  }
  out.flush();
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

bool play_on_sound_device(const TuneSchedule& tune) {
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

bool play_on_sound_device(const TuneSchedule&) {
  return false;
}

#endif

}  // namespace durvo
