// The console operations the calculator relies on: screen, line input, soft keys, key
// traps, bell, tune and pauses. Owns the screen model, the type-ahead and the traps;
// leaves bytes, clocks and devices to the Terminal it is given.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "console/screen_model.h"
#include "console/terminal.h"

namespace durvo {

// Thrown to end the run from inside a console operation (Ctrl-C at a line input, a
// malformed built-in item, the terminal gone). The top level catches it, restores the
// terminal, shows `message` if any and exits with `status`.
struct ProgramStop {
  int status = 0;
  std::string message;
};

enum class TrapKey { cursor_left, cursor_right };

class Console {
 public:
  static constexpr std::size_t max_line = 255;

  explicit Console(Terminal& terminal);

  void set_text_mode();
  void clear_screen();
  void locate(int row, int col);
  void set_colour(int fg, int bg, int border);
  void print_text(std::string_view text, LineEnd end);
  // As print_text, but without the fit rule (for number pictures).
  void write_text(std::string_view text, LineEnd end);

  // Reads a line with prompt, echo and editing, and returns it by the quote and comma
  // rule, asking again with "Redo from start" until the line keeps the rule.
  std::string read_line(std::string_view prompt, bool question_mark);
  // The reading half of read_line: prompt, optional "? ", keys up to Enter, cursor to
  // column 1 of the next row. Returns the line exactly as typed. Ctrl-C ends the run.
  std::string read_raw_line(std::string_view prompt, bool question_mark);

  void set_soft_key(int key, std::string_view text);
  void show_soft_key_line(bool on);
  void trap_key(TrapKey key, std::function<void()> handler);
  void beep();
  void play_tune(std::string_view music);
  // Waits `counts` microseconds of wall time, reading keys meanwhile: traps fire, other
  // keys are kept for the next line input.
  void pause(long long counts);

  // Reads what the keyboard has delivered and runs every pending trap handler once.
  void step_boundary();

  // Sends the screen model to the terminal now.
  void flush();

  ScreenModel& screen() { return screen_; }
  const ScreenModel& screen() const { return screen_; }

 private:
  void take_keys(std::vector<Key>& keys);  // sorts arrived keys into traps and type-ahead

  Terminal& terminal_;
  ScreenModel screen_;
  std::deque<Key> type_ahead_;
  struct Trap {
    bool armed = false;
    bool pending = false;
    std::function<void()> handler;
  };
  Trap traps_[2];
};

}  // namespace durvo
