// What may reach the terminal from a frame: printable text (valid UTF-8, no C0 or C1
// controls, no DEL), the cursor moves of carriage return, line feed and backspace, the
// bell, and the renderer's own control sequences (CSI with numeric parameters, private
// markers). Header-only, so the fuzzers use the same rule as the tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/utf8.h"

namespace durvo::pty {

// Empty when `bytes` keep the rule; otherwise where and what broke it.
inline std::string stray_terminal_bytes(std::string_view bytes) {
  auto fail = [&](std::size_t at, const char* what) {
    return std::string(what) + " at byte " + std::to_string(at);
  };
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return fail(i, "an escape that is no CSI");
      std::size_t j = i + 2;
      while (j < bytes.size()) {
        char p = bytes[j];
        if ((p >= '0' && p <= '9') || p == ';' || p == '?' || p == '<' || p == '>' || p == '=') {
          ++j;
          continue;
        }
        break;
      }
      if (j >= bytes.size()) return fail(i, "an unfinished CSI");
      char final = bytes[j];
      if (!((final >= 'A' && final <= 'Z') || (final >= 'a' && final <= 'z') || final == '~'))
        return fail(j, "a CSI with a strange final byte");
      i = j + 1;
      continue;
    }
    if (c == '\r' || c == '\n' || c == '\b' || c == '\a') {
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7f) return fail(i, "a control byte");
    if (c < 0x80) {
      ++i;
      continue;
    }
    // Well-formed UTF-8 (the shortest form, no surrogates), and no C1 controls.
    const Utf8Char u = decode_utf8(bytes.substr(i));
    if (u.status == Utf8Status::incomplete) return fail(i, "an unfinished UTF-8 character");
    if (u.status == Utf8Status::ill_formed) return fail(i, "an invalid UTF-8 character");
    if (u.value < 0xa0) return fail(i, "a C1 control");
    i += u.length;
  }
  return {};
}

}  // namespace durvo::pty
