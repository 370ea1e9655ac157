// The libvterm wrapper: feeding bytes, reading cells and colours back in the PC palette,
// and the callbacks for the cursor, bells and replies.
#include "tests/support/vt_screen.h"

#include <vterm.h>

#include <utility>

#include "console/utf8.h"

namespace durvo::pty {

namespace {

// Bytes given to feed go into libvterm, which updates its cells and reports back through static
// callbacks whose user pointer is the VtScreen. Cursor visibility, the alternate-screen flag and
// the bell count are kept from those reports, while cells, pen colours and the cursor position are
// asked of libvterm at each call. The adapter here turns libvterm's argument types into the plain
// ones of on_prop, so the class declaration can do without libvterm's header.
int prop_callback(VTermProp prop, VTermValue* val, void* user) {
  return VtScreen::on_prop(static_cast<int>(prop), val, user);
}

VTermScreenCallbacks make_callbacks() {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = prop_callback;
  callbacks.bell = &VtScreen::on_bell;
  return callbacks;
}

// libvterm keeps a pointer to this table, not a copy, so it must outlive the screens; one table
// serves them all because the instance travels as user data.
const VTermScreenCallbacks screen_callbacks = make_callbacks();

VTermScreenCell cell_at(VTermScreen* screen, int row, int col) {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen, VTermPos{row - 1, col - 1}, &cell);
  return cell;
}

// SGR colour index (red, green, blue bit order) back to the PC palette (blue, green, red);
// -1 for the default colour, -2 for one outside the sixteen.
int pc_colour(const VTermColor& c, bool foreground) {
  // Default is a flag set beside the indexed or RGB type, so it is tested first; otherwise a
  // default colour would come back as a plain index or as -2.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (!VTERM_COLOR_IS_INDEXED(&c)) return -2;
  // Swaps bits 0 and 2 and keeps the bright bit: 1 (red) gives 4, 3 (red plus green) gives 6, 12
  // (bright blue) gives 9.
  static constexpr int from_sgr[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  return c.indexed.idx < 16 ? from_sgr[c.indexed.idx] : -2;
}

// A colour as it looks: the default one as `default_value`, an unknown one as -1.
int seen_colour(int pc, int default_value) {
  if (pc == -1) return default_value;
  return pc == -2 ? -1 : pc;
}

}  // namespace

VtScreen::VtScreen(int rows, int cols)
    : vt_(vterm_new(rows, cols)), screen_(vterm_obtain_screen(vt_)), rows_(rows), cols_(cols) {
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VtScreen::on_output, this);
  vterm_screen_set_callbacks(screen_, &screen_callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // Last, because the reset already reports properties through the callbacks set above.
  vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() {
  // Frees the screen layer too, so screen_ needs no release of its own.
  vterm_free(vt_);
}

void VtScreen::feed(std::string_view bytes) {
  if (bytes.empty()) return;
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VtScreen::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
}

std::string VtScreen::text(int r, int from, int to) const {
  std::string out;
  for (int c = from; c <= to; ++c) {
    VTermScreenCell cell = cell_at(screen_, r, c);
    if (cell.width == 0) continue;  // the right half of a wide character
    if (cell.chars[0] == 0) {
      out += ' ';
      continue;
    }
    // A cell holds a base character and its combining marks; the list ends at a zero, or at the
    // array's end when full.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      append_utf8(out, static_cast<char32_t>(cell.chars[i]));
  }
  return out;
}

std::string VtScreen::row(int r, int width) const {
  // On 80 columns a width of 20 reads 20, while 0 or 100 reads all 80.
  return text(r, 1, width > 0 && width < cols_ ? width : cols_);
}

std::string VtScreen::text() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    if (r > 1) out += '\n';
    out += row(r);
  }
  return out;
}

std::string VtScreen::dump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    if (r < 10) out += ' ';
    out += std::to_string(r) + "|";
    out += row(r);
    out += "|\n";
  }
  return out;
}

char32_t VtScreen::ch(int row, int col) const {
  VTermScreenCell c = cell_at(screen_, row, col);
  return c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
}

int VtScreen::fg(int row, int col) const {
  return pc_colour(cell_at(screen_, row, col).fg, true);
}

int VtScreen::bg(int row, int col) const {
  return pc_colour(cell_at(screen_, row, col).bg, false);
}

ScreenCell VtScreen::cell(int row, int col) const {
  VTermScreenCell c = cell_at(screen_, row, col);
  ScreenCell out;
  out.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
  out.fg = seen_colour(pc_colour(c.fg, true), 7);
  out.bg = seen_colour(pc_colour(c.bg, false), 0);
  // Swapped only after the defaults are filled in, so a reversed default cell looks like 0 on 7.
  if (c.attrs.reverse) std::swap(out.fg, out.bg);
  return out;
}

int VtScreen::pen_fg() const {
  VTermValue v{};
  vterm_state_get_penattr(vterm_obtain_state(vt_), VTERM_ATTR_FOREGROUND, &v);
  return pc_colour(v.color, true);
}

int VtScreen::pen_bg() const {
  VTermValue v{};
  vterm_state_get_penattr(vterm_obtain_state(vt_), VTERM_ATTR_BACKGROUND, &v);
  return pc_colour(v.color, false);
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
  // Runs while feed is still in progress; an answer that comes with no reply function set is
  // dropped.
  if (self->reply_) self->reply_(std::string_view(s, len));
}

int VtScreen::on_prop(int prop, const void* val, void* user) {
  auto* self = static_cast<VtScreen*>(user);
  const auto* v = static_cast<const VTermValue*>(val);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = v->boolean != 0;
  if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = v->boolean != 0;
  return 1;
}

int VtScreen::on_bell(void* user) {
  ++static_cast<VtScreen*>(user)->bells_;
  return 1;
}

}  // namespace durvo::pty
