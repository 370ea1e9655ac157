// Music text to a schedule of tones, and tones to samples. Owns the parsing rules of the
// tune; knows nothing of sound devices.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

namespace durvo {

struct Tone {
  double frequency_hz = 0;  // 0 is a rest
  std::chrono::microseconds duration{0};
  friend bool operator==(const Tone&, const Tone&) = default;
};

using TuneSchedule = std::vector<Tone>;

// Reads tempo "T", octave "o"/"O", length "L", rests "P", notes "A".."G" with "-" for flat;
// blanks and anything else are ignored.
TuneSchedule parse_music(std::string_view music);

}  // namespace durvo
