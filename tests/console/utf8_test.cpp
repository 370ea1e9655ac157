// The UTF-8 decoder's answer for each kind of character and broken start, and the encoder
// and decoder round trip.
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace durvo {
namespace {

TEST(Utf8, DecodesOneCharacterOrSaysHowMuchIsBroken) {
  struct Case {
    const char* name;
    // Built from a plain literal, which ends at its first NUL, so a row holding a zero byte would
    // need an explicit length.
    std::string bytes;
    Utf8Status status;
    char32_t value;
    // Bytes the answer covers: the whole character when good, the part to step over when
    // ill-formed, what has arrived so far when incomplete.
    std::size_t length;
  };
  // An ill-formed length stops before the first byte that cannot continue: E2 82 may begin a
  // character but "(" cannot follow, giving 2, while 80 is already barred after E0, giving 1.
  const Case cases[] = {
      {"ASCII", "A\x80", Utf8Status::good, U'A', 1},
      {"two bytes", "\xc3\xa9!", Utf8Status::good, U'\u00e9', 2},
      {"three bytes", "\xe2\x82\xac", Utf8Status::good, U'\u20ac', 3},
      {"four bytes", "\xf4\x8f\xbf\xbf", Utf8Status::good, U'\U0010ffff', 4},
      {"C1 control is well formed", "\xc2\x85", Utf8Status::good, U'\u0085', 2},
      {"stray continuation", "\x80\x80", Utf8Status::ill_formed, 0, 1},
      {"invalid lead", "\xff", Utf8Status::ill_formed, 0, 1},
      {"overlong lead", "\xc0\xaf", Utf8Status::ill_formed, 0, 1},
      {"overlong three bytes", "\xe0\x80\xaf", Utf8Status::ill_formed, 0, 1},
      {"surrogate", "\xed\xa0\x80", Utf8Status::ill_formed, 0, 1},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", Utf8Status::ill_formed, 0, 1},
      {"broken third byte", "\xe2\x82(", Utf8Status::ill_formed, 0, 2},
      {"unfinished", "\xf0\x9f\x98", Utf8Status::incomplete, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8Char got = decode_utf8(c.bytes);
    EXPECT_EQ(got.status, c.status);
    // The value is compared for good rows only; the 0 in the others is a filler.
    if (c.status == Utf8Status::good) {
      EXPECT_EQ(got.value, c.value);
    }
    EXPECT_EQ(got.length, c.length);
  }
}

TEST(Utf8, EncodedCharactersDecodeToThemselves) {
  // Both sides of each change in encoded length (7F/80, 7FF/800, FFFF/10000), the neighbours of
  // the surrogate gap, and the two ends of the range.
  for (char32_t c : {U'\0', U'\x7f', U'\x80', U'\x7ff', U'\x800', U'\xd7ff', U'\xe000', U'\xffff',
                     U'\x10000', U'\x10ffff'}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    std::string bytes;
    append_utf8(bytes, c);
    const Utf8Char got = decode_utf8(bytes);
    EXPECT_EQ(got.status, Utf8Status::good);
    EXPECT_EQ(got.value, c);
    EXPECT_EQ(got.length, bytes.size());
  }
}

}  // namespace
}  // namespace durvo
