// UTF-8 encoding and decoding of one character.
#include "console/utf8.h"

namespace durvo {

// Ranges are tested in ascending order, so a code point gets the shortest form that holds it:
// U+00E9 becomes C3 A9.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {

bool in_range(unsigned char c, unsigned char lo, unsigned char hi) {
  return c >= lo && c <= hi;
}

}  // namespace

// The lead byte fixes the length and the top bits; narrowing the second byte's range then rules
// out bad values, so the finished code point needs no check.
Utf8Char decode_utf8(std::string_view text) {
  auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {Utf8Status::good, lead, 1};
  std::size_t length;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xbf;  // the range of the second byte
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (in_range(lead, 0xc2, 0xdf)) {
    length = 2;
    cp = lead & 0x1fu;
  } else if (in_range(lead, 0xe0, 0xef)) {
    length = 3;
    cp = lead & 0x0fu;
    if (lead == 0xe0) lo = 0xa0;  // overlong
    if (lead == 0xed) hi = 0x9f;  // surrogates
  } else if (in_range(lead, 0xf0, 0xf4)) {
    length = 4;
    cp = lead & 0x07u;
    if (lead == 0xf0) lo = 0x90;  // overlong
    if (lead == 0xf4) hi = 0x8f;  // beyond U+10FFFF
  } else {
    return {Utf8Status::ill_formed, 0, 1};  // a stray continuation byte or an invalid lead
  }
  for (std::size_t k = 1; k < length; ++k) {
    // Bytes before k have already passed, so E2 82 alone is incomplete with length 2.
    if (k >= text.size()) return {Utf8Status::incomplete, 0, text.size()};
    auto b = static_cast<unsigned char>(text[k]);
    // Length k leaves out the offending byte: E2 41 gives 1, and the 41 is decoded next as A.
    if (!in_range(b, k == 1 ? lo : 0x80, k == 1 ? hi : 0xbf)) return {Utf8Status::ill_formed, 0, k};
    // E2 82 AC grows from 2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3fu);
  }
  return {Utf8Status::good, cp, length};
}

}  // namespace durvo
