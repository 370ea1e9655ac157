// The music text to its tones, and the tones to samples.
#include "console/tune.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace durvo {
namespace {

using std::chrono::microseconds;

// Equal-tempered pitches with A at 440 Hz, octave 2 being the one that starts at middle C.
constexpr double d = 293.665, e_flat = 311.127, f = 349.228, g = 391.995;

TEST(ParseMusic, TheClosingTuneNoteByNote) {
  const Tune tune = parse_tune("T180 o2 P2 P8 L8 GGG L2 E-P24 P8 L8 FFF L2 D");
  // At 180 quarter notes a minute a whole note lasts 4/3 s.
  const microseconds half{666667}, eighth{166667}, twenty_fourth{55556};
  struct Expected {
    double pitch;
    microseconds duration;
  };
  const Expected expected[] = {
      {0, half},          {0, eighth}, {g, eighth}, {g, eighth}, {g, eighth}, {e_flat, half},
      {0, twenty_fourth}, {0, eighth}, {f, eighth}, {f, eighth}, {f, eighth}, {d, half},
  };
  ASSERT_EQ(tune.size(), std::size(expected));
  for (std::size_t i = 0; i < tune.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(tune[i].frequency_hz, expected[i].pitch, 0.001);
    EXPECT_EQ(tune[i].duration, expected[i].duration);
  }
}

TEST(ParseMusic, ElementsAndWhatIsIgnored) {
  struct Case {
    const char* music;
    Tune same_as;
  };
  const double a2 = 440, c2 = 261.6256, b1 = 246.9417, a3 = 880;
  const microseconds quarter120{500000}, eighth120{250000};
  const Case cases[] = {
      // A text starts at tempo 120, in octave 4, with quarter notes.
      {"A", {{a3 * 2, quarter120}}},
      {"o2 A", {{a2, quarter120}}},
      {"O3a", {{a3, quarter120}}},
      {" o 2  L 8 A ", {{a2, eighth120}}},
      // A flat lowers by a semitone, also across the octave's lower end.
      {"o2 C-", {{b1, quarter120}}},
      {"o2 C", {{c2, quarter120}}},
      // "-" with no note before it, unknown letters and marks: ignored.
      {"-o2 X# A! Z", {{a2, quarter120}}},
      // A number out of bounds, or none, leaves the setting alone.
      {"o2 T0 T999 L0 L T A", {{a2, quarter120}}},
      {"o9 A", {{1760, quarter120}}},
      // A rest of no length is no rest.
      {"P P0", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.music);
    const Tune tune = parse_tune(c.music);
    ASSERT_EQ(tune.size(), c.same_as.size());
    for (std::size_t i = 0; i < tune.size(); ++i) {
      EXPECT_NEAR(tune[i].frequency_hz, c.same_as[i].frequency_hz, 0.001);
      EXPECT_EQ(tune[i].duration, c.same_as[i].duration);
    }
  }
}

std::vector<std::int16_t> render(const Tune& tune, int rate,
                                 std::vector<std::size_t>* blocks = nullptr) {
  std::vector<std::int16_t> samples;
  render_tune(tune, rate, [&](std::span<const std::int16_t> block) {
    if (blocks) blocks->push_back(block.size());
    samples.insert(samples.end(), block.begin(), block.end());
  });
  return samples;
}

int rising_zero_crossings(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  int count = 0;
  for (std::size_t i = from + 1; i < to; ++i) count += (s[i - 1] < 0 && s[i] >= 0);
  return count;
}

TEST(RenderTune, NotesAtTheirPitchRestsSilentAndTheLengthsAddUp) {
  const int rate = 8000;
  const Tune tune = {
      {440, microseconds{500000}}, {0, microseconds{250000}}, {880, microseconds{250000}}};
  std::vector<std::size_t> blocks;
  const std::vector<std::int16_t> s = render(tune, rate, &blocks);
  ASSERT_EQ(s.size(), 8000u);
  std::size_t total = 0;
  for (std::size_t b : blocks) {
    EXPECT_GT(b, 0u);
    total += b;
  }
  EXPECT_EQ(total, s.size());

  // The note sounds for its first seven eighths (3500 samples, 0.4375 s of 440 Hz) and
  // falls silent for the rest, so repeated notes stay apart.
  EXPECT_NEAR(rising_zero_crossings(s, 0, 3500), 192, 1);
  for (std::size_t i = 3500; i < 6000; ++i) ASSERT_EQ(s[i], 0) << i;
  EXPECT_NEAR(rising_zero_crossings(s, 6000, 7750), 192, 1);
  for (std::size_t i = 7750; i < 8000; ++i) ASSERT_EQ(s[i], 0) << i;

  int loudest = 0;
  for (std::int16_t v : s) loudest = std::max(loudest, std::abs(int(v)));
  EXPECT_GT(loudest, 8000);
  EXPECT_LT(loudest, 16000);
  // Faded in and out: no click at either end of a note.
  EXPECT_LT(std::abs(int(s[0])), 100);
  EXPECT_LT(std::abs(int(s[3499])), 300);
}

TEST(RenderTune, RoundingOfShortNotesDoesNotAccumulate) {
  // Thirty notes of 1/3 ms at 44100 Hz: 14.7 samples each, 441 in all.
  const Tune tune(30, Tone{1000, microseconds{333}});
  EXPECT_EQ(render(tune, 44100).size(), 441u);
  EXPECT_TRUE(render({}, 44100).empty());
}

}  // namespace
}  // namespace durvo
