// The tune's parsing rules, and its tones rendered as samples.
#include "console/tune.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace durvo {

namespace {

// Semitones above C of the letters A to G.
constexpr int letter_semitone[7] = {9, 11, 0, 2, 4, 5, 7};

// Settings a music text starts from, and the bounds a number must keep to be taken; a
// number outside them (or none at all) leaves the setting as it was.
constexpr int start_tempo = 120, min_tempo = 32, max_tempo = 255;
constexpr int start_octave = 4, max_octave = 6;
constexpr int start_length = 4, max_length = 64;

// Octave 2 begins at middle C, so its A is 440 Hz.
double note_frequency(int octave, int semitone) {
  const int from_a440 = (octave - 2) * 12 + semitone - 9;
  return 440.0 * std::pow(2.0, from_a440 / 12.0);
}

// A whole note lasts four beats; `fraction` 8 is an eighth.
std::chrono::microseconds length_of(int fraction, int tempo) {
  const double micros = 4.0 * 60e6 / (double(tempo) * fraction);
  return std::chrono::microseconds(std::llround(micros));
}

class MusicReader {
 public:
  explicit MusicReader(std::string_view music) {
    for (char c : music) {
      if (c != ' ' && c != '\t') text_ += c;
    }
  }

  bool done() const { return pos_ >= text_.size(); }
  char next() { return text_[pos_++]; }
  bool next_is(char c) const { return !done() && text_[pos_] == c; }

  std::optional<int> number() {
    if (done() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) return std::nullopt;
    long value = 0;
    while (!done() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      if (value < 100000) value = value * 10 + (text_[pos_] - '0');
      ++pos_;
    }
    return static_cast<int>(value);
  }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

void take(std::optional<int> value, int low, int high, int& setting) {
  if (value && *value >= low && *value <= high) setting = *value;
}

}  // namespace

Tune parse_tune(std::string_view music) {
  Tune tune;
  int tempo = start_tempo, octave = start_octave, length = start_length;
  MusicReader reader(music);
  while (!reader.done()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(reader.next())));
    switch (c) {
      case 'T':
        take(reader.number(), min_tempo, max_tempo, tempo);
        break;
      case 'O':
        take(reader.number(), 0, max_octave, octave);
        break;
      case 'L':
        take(reader.number(), 1, max_length, length);
        break;
      case 'P': {
        int rest = 0;
        take(reader.number(), 1, max_length, rest);
        if (rest != 0) tune.push_back({0, length_of(rest, tempo)});
        break;
      }
      default:
        if (c >= 'A' && c <= 'G') {
          int semitone = letter_semitone[c - 'A'];
          if (reader.next_is('-')) {
            reader.next();
            semitone -= 1;
          }
          tune.push_back({note_frequency(octave, semitone), length_of(length, tempo)});
        }
        break;  // anything else is ignored
    }
  }
  return tune;
}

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
void render_tune(const Tune& tune, int sample_rate,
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

}  // namespace durvo
