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

}  // namespace durvo::testing
