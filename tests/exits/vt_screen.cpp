/*
 * Keeps a libvterm terminal in memory and reads its state back as text and positions counted from
 * 1. Bytes given to feed() change the cells, and while they are parsed libvterm calls back with
 * answers for the reply function and with changes of cursor visibility and screen. Cells and
 * cursor are read from libvterm on demand; only the size and those two flags are kept here.
 */
#include "tests/exits/vt_screen.h"

#include <vterm.h>

#include "console/utf8.h"

namespace durvo::pty {

namespace {

int prop_callback(VTermProp prop, VTermValue* val, void* user);

// The entries go by position, and the fourth receives property changes; libvterm skips the null
// ones.
const VTermScreenCallbacks screen_callbacks = {
    nullptr, nullptr, nullptr, prop_callback, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

VtScreen::VtScreen(int rows, int cols)
    : vt_(vterm_new(rows, cols)), screen_(vterm_obtain_screen(vt_)), rows_(rows), cols_(cols) {
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VtScreen::on_output, this);
  vterm_screen_set_callbacks(screen_, &screen_callbacks, this);
  // Gives the alternate screen a buffer of its own, so that leaving it brings the main screen's
  // text back.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() {
  // Frees the screen as well, which belongs to the terminal.
  vterm_free(vt_);
}

void VtScreen::feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
}

void VtScreen::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
}

std::string VtScreen::row(int r, int width) const {
  std::string out;
  // A width of 0 or beyond the window means the whole row: 80 asked of 40 columns gives 40.
  int end = width > 0 && width < cols_ ? width : cols_;
  for (int c = 0; c < end; ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{r - 1, c}, &cell);
    if (cell.width == 0) continue;  // the right half of a wide character
    // A cell never written becomes a space, so later text keeps its column.
    if (cell.chars[0] == 0) {
      out += ' ';
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      append_utf8(out, static_cast<char32_t>(cell.chars[i]));
  }
  return out;
}

std::string VtScreen::text() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    if (r > 1) out += '\n';
    out += row(r);
  }
  return out;
}

int VtScreen::cursor_row() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VtScreen::cursor_col() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

void VtScreen::on_output(const char* s, std::size_t len, void* user) {
  auto* self = static_cast<VtScreen*>(user);
  // Runs inside feed(); without a reply function the answer is dropped.
  if (self->reply_) self->reply_(std::string_view(s, len));
}

int VtScreen::on_prop(int prop, const void* val, void* user) {
  auto* self = static_cast<VtScreen*>(user);
  const auto* v = static_cast<const VTermValue*>(val);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = v->boolean != 0;
  if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = v->boolean != 0;
  return 1;
}

namespace {
int prop_callback(VTermProp prop, VTermValue* val, void* user) {
  return VtScreen::on_prop(static_cast<int>(prop), val, user);
}
}  // namespace

}  // namespace durvo::pty
