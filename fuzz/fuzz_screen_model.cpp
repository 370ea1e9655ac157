// Drives the screen model with arbitrary operations and bytes. Whatever is written, the
// cursor stays in the text window, writing never touches row 25, and only printable
// characters reach the cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/screen_model.h"

namespace {

bool printable(char32_t c) {
  return c >= 0x20 && c != 0x7F && (c < 0x80 || c >= 0xA0);
}

void check(const durvo::ScreenModel& s) {
  if (s.cursor_row() < 1 || s.cursor_row() > durvo::ScreenModel::text_rows) std::abort();
  if (s.cursor_col() < 1 || s.cursor_col() > durvo::ScreenModel::cols) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  durvo::ScreenModel s;
  s.set_soft_key(1, "Freq\r");
  s.show_soft_key_line(true);
  std::size_t i = 0;
  auto take = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
  while (i < size) {
    std::uint8_t op = take();
    std::uint8_t a = take();
    std::uint8_t b = take();
    std::size_t length = std::min<std::size_t>(a, size - i);
    std::string_view text(reinterpret_cast<const char*>(data + i), length);
    durvo::ScreenModel before = s;
    bool keeps_row_25 = true;
    switch (op % 9) {
      case 0:
        s.print_text(text, b & 1 ? durvo::LineEnd::newline : durvo::LineEnd::stay);
        i += length;
        break;
      case 1:
        s.write_text(text, b & 1 ? durvo::LineEnd::newline : durvo::LineEnd::stay);
        i += length;
        break;
      case 2:
        s.locate(a % 30 - 2, b % 90 - 4);
        break;
      case 3:
        s.erase_back();
        break;
      case 4:
        s.new_line();
        break;
      case 5:
        s.set_colour(a, b);
        break;
      case 6:
        s.set_soft_key(a % 14, text);
        i += length;
        keeps_row_25 = false;
        break;
      case 7:
        s.show_soft_key_line(b & 1);
        keeps_row_25 = false;
        break;
      case 8:
        s.clear_screen();
        keeps_row_25 = false;
        break;
    }
    check(s);
    if (keeps_row_25) {
      for (int c = 1; c <= durvo::ScreenModel::cols; ++c) {
        if (!(s.at(25, c) == before.at(25, c))) std::abort();
      }
    }
  }
  for (int r = 1; r <= durvo::ScreenModel::text_rows; ++r) {
    for (int c = 1; c <= durvo::ScreenModel::cols; ++c) {
      if (!printable(s.at(r, c).ch)) std::abort();
    }
  }
  return 0;
}
