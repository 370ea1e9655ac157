/*
 * Runs terminal output through libvterm and lets a test read the resulting screen back. feed
 * passes the bytes on and libvterm updates its grid, while the callbacks record cursor visibility
 * and bells on the Emulator handed over as user data. The accessors ask libvterm again on each
 * call, so they show the state after the latest feed.
 */
#include "tests/terminal/emulator.h"

#include <vterm.h>

#include "console/utf8.h"

namespace durvo::testing {

namespace {

// SGR colour index (red, green, blue bit order) back to the PC palette (blue, green, red).
int pc_colour(const VTermColor& c, bool foreground) {
  // Default gives -1; RGB, or an index from 16 up, gives -2, which matches no PC colour.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (!VTERM_COLOR_IS_INDEXED(&c)) return -2;
  // Swaps the red and blue bits and keeps the bright bit: 1 (red) gives 4, 9 (bright red) gives
  // 12.
  static constexpr int from_sgr[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  return c.indexed.idx < 16 ? from_sgr[c.indexed.idx] : -2;
}

}  // namespace

struct EmulatorCallbacks {
  static int settermprop(VTermProp prop, VTermValue* val, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE)
      static_cast<Emulator*>(user)->cursor_visible_ = val->boolean;
    // Nonzero accepts the change; on 0 libvterm would not store the property.
    return 1;
  }
  static int bell(void* user) {
    ++static_cast<Emulator*>(user)->bells_;
    return 1;
  }
};

Emulator::Emulator(int rows, int cols) : cols_(cols), vt_(vterm_new(rows, cols)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps this pointer, so the table must outlive the constructor.
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = &EmulatorCallbacks::settermprop;
  callbacks.bell = &EmulatorCallbacks::bell;
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

Emulator::~Emulator() {
  vterm_free(vt_);
}

void Emulator::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

namespace {
VTermScreenCell cell_at(VTermScreen* screen, int row, int col) {
  VTermScreenCell cell{};
  // Row 1, column 1 here is libvterm's row 0, column 0.
  vterm_screen_get_cell(screen, VTermPos{row - 1, col - 1}, &cell);
  return cell;
}
}  // namespace

char32_t Emulator::ch(int row, int col) const {
  VTermScreenCell c = cell_at(screen_, row, col);
  return c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
}
int Emulator::fg(int row, int col) const {
  VTermScreenCell c = cell_at(screen_, row, col);
  return pc_colour(c.fg, true);
}
int Emulator::bg(int row, int col) const {
  VTermScreenCell c = cell_at(screen_, row, col);
  return pc_colour(c.bg, false);
}
std::string Emulator::row_text(int row) const {
  std::string out;
  for (int c = 1; c <= cols_; ++c) append_utf8(out, ch(row, c));
  return out;
}
int Emulator::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}
int Emulator::cursor_col() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

}  // namespace durvo::testing
