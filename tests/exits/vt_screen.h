// A terminal emulator in memory (libvterm) for the pty tests and the peer benchmark: the
// program's bytes go in, the screen as text, the cursor and the terminal's answers to
// queries come out. Knows nothing of processes or ptys.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace durvo::pty {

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
  // Every row joined with '\n'.
  std::string text() const;
  bool contains(std::string_view s) const { return text().find(s) != std::string::npos; }
  // Cursor position counted from 1.
  int cursor_row() const;
  int cursor_col() const;
  bool cursor_visible() const { return cursor_visible_; }
  bool alt_screen() const { return alt_screen_; }

  // libvterm's callbacks.
  static void on_output(const char* s, std::size_t len, void* user);
  static int on_prop(int prop, const void* val, void* user);

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int cols_;
  bool cursor_visible_ = true;
  bool alt_screen_ = false;
  std::function<void(std::string_view)> reply_;
};

}  // namespace durvo::pty
