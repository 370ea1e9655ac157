#include "console/tune.h"

#include <cctype>
#include <cmath>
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

TuneSchedule parse_music(std::string_view music) {
  TuneSchedule tune;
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

}  // namespace durvo
