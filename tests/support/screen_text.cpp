// Rows, columns and colours of the screen model read back as text and numbers.
#include "tests/support/screen_text.h"

#include "console/utf8.h"

namespace durvo::testing {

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

std::string layout(std::initializer_list<std::pair<int, std::string_view>> pieces) {
  std::string line(80, ' ');
  for (const auto& [col, text] : pieces) line.replace(std::size_t(col - 1), text.size(), text);
  return line;
}

}  // namespace durvo::testing
