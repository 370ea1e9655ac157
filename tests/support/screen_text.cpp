#include "tests/support/screen_text.h"

namespace durvo::testing {

namespace {
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
}  // namespace

std::string cols(const ScreenModel& screen, int r, int from, int to) {
  std::string out;
  for (int c = from; c <= to; ++c) append_utf8(out, screen.at(r, c).ch);
  return out;
}

std::string row(const ScreenModel& screen, int r) {
  return cols(screen, r, 1, ScreenModel::cols);
}

int fg(const ScreenModel& screen, int r, int c) {
  return screen.at(r, c).fg;
}
int bg(const ScreenModel& screen, int r, int c) {
  return screen.at(r, c).bg;
}

}  // namespace durvo::testing
