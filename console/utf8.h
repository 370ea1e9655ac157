// UTF-8 encoding of one code point, for the renderer, the screen model's text and the
// tests that read screens back.
#pragma once

#include <string>

namespace durvo {

// Appends `c` to `out` as UTF-8 (one to four bytes).
void append_utf8(std::string& out, char32_t c);

}  // namespace durvo
