// The side panel's cells and the writing of a text into a row.
#include "console/side_panel.h"

#include "console/utf8.h"

namespace durvo {

const Cell& SidePanel::at(int row, int col) const {
  return cells_[static_cast<std::size_t>((row - 1) * cols + (col - 1))];
}

void SidePanel::clear() {
  cells_.fill(Cell{});
}

void SidePanel::put_text(int row, int col, std::string_view text, int fg) {
  if (row < 1 || row > rows || col < 1) return;
  while (!text.empty() && col <= cols) {
    Utf8Char c = decode_utf8(text);
    bool shown = c.status == Utf8Status::good && c.value >= 0x20 && c.value != 0x7f;
    cells_[static_cast<std::size_t>((row - 1) * cols + (col - 1))] =
        Cell{shown ? c.value : U'?', static_cast<std::uint8_t>(fg & 15), 0};
    text.remove_prefix(c.length);
    ++col;
  }
}

std::string SidePanel::row_text(int row) const {
  std::string out;
  for (int col = 1; col <= cols; ++col) append_utf8(out, at(row, col).ch);
  return out;
}

}  // namespace durvo
