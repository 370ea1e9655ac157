// Music text to a tune (a list of tones), and tones to samples. Owns the parsing rules
// and the synthesis of the tune; knows nothing of sound devices.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace durvo {

struct Tone {
  double frequency_hz = 0;  // 0 is a rest
  std::chrono::microseconds duration{0};
  friend bool operator==(const Tone&, const Tone&) = default;
};

using Tune = std::vector<Tone>;

// Reads tempo "T", octave "o"/"O", length "L", rests "P", notes "A".."G" with "-" for flat;
// blanks and anything else are ignored.
Tune parse_tune(std::string_view music);

inline constexpr int tone_sample_rate = 44100;

// Renders the tune as 16-bit mono samples at `sample_rate`, handing them to `sink` in
// blocks, in order.
void render_tune(const Tune& tune, int sample_rate,
                 const std::function<void(std::span<const std::int16_t>)>& sink);

}  // namespace durvo
