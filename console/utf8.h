// UTF-8: the one encoder of a code point and the one decoder of a character, for the key
// decoder, the renderer, the screen model's text and the tests that check or read screens.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace durvo {

// Appends `c` to `out` as UTF-8 (one to four bytes).
void append_utf8(std::string& out, char32_t c);

enum class Utf8Status {
  good,
  incomplete,  // the text ends inside a character that is well formed so far
  ill_formed,  // no lead byte, or a byte that cannot continue the character
};

struct Utf8Char {
  Utf8Status status = Utf8Status::good;
  char32_t value = 0;  // when good
  // good: the character's bytes. incomplete: all of the text. ill_formed: the bytes of the
  // broken start (at least 1), so that the byte that broke it is read again.
  std::size_t length = 0;
};

// Decodes the character at the front of `text` (not empty) as well-formed UTF-8 has it:
// the shortest form, no surrogates, nothing beyond U+10FFFF. What to do with a character
// that is not good is the caller's choice.
Utf8Char decode_utf8(std::string_view text);

}  // namespace durvo
