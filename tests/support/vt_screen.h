// A terminal emulator in memory (libvterm) for the renderer's tests, the pty tests and the
// peer benchmark: the program's bytes go in; the screen as text and as cells with colours,
// the cursor, bells and the terminal's answers to queries come out. Knows nothing of
// processes or ptys.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace durvo::pty {

// One cell as a viewer sees it: reverse video applied, the default colours shown as light
// grey (7) on black (0), any colour outside the sixteen as -1.
struct ScreenCell {
  char32_t ch = U' ';
  int fg = 7;
  int bg = 0;
};

class VtScreen {
 public:
  VtScreen(int rows, int cols);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  // Feeds the program's output. What the emulator answers (device attributes, cursor
  // reports) is handed to the reply function.
  void feed(std::string_view bytes);
  void set_reply(std::function<void(std::string_view)> reply) { reply_ = std::move(reply); }
  void resize(int rows, int cols);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // Row counted from 1, as UTF-8 text, trailing blanks kept; only its first `width`
  // columns when given.
  std::string row(int r, int width = 0) const;
  // Columns `from` to `to` (from 1) of row `r`, as UTF-8 text.
  std::string text(int r, int from, int to) const;
  // Every row joined with '\n'.
  std::string text() const;
  bool contains(std::string_view s) const { return text().find(s) != std::string::npos; }
  // Every row numbered and framed, for failure messages.
  std::string dump() const;

  // Rows and columns from 1. The character ('\x20' for an empty cell) and the colours as
  // the terminal holds them, in the PC palette: -1 for the default colour, -2 for a colour
  // outside the sixteen; reverse video not applied.
  char32_t ch(int row, int col) const;
  int fg(int row, int col) const;
  int bg(int row, int col) const;
  // The same cell as it looks.
  ScreenCell cell(int row, int col) const;

  // The colours the next character would take (the pen), as fg() and bg() give them.
  int pen_fg() const;
  int pen_bg() const;

  // Cursor position counted from 1.
  int cursor_row() const;
  int cursor_col() const;
  bool cursor_visible() const { return cursor_visible_; }
  bool alt_screen() const { return alt_screen_; }
  int bells() const { return bells_; }

  // libvterm's callbacks.
  static void on_output(const char* s, std::size_t len, void* user);
  static int on_prop(int prop, const void* val, void* user);
  static int on_bell(void* user);

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int cols_;
  bool cursor_visible_ = true;
  bool alt_screen_ = false;
  int bells_ = 0;
  std::function<void(std::string_view)> reply_;
};

}  // namespace durvo::pty
