// The console operations the calculator relies on: screen, line input, soft keys, key
// traps, bell, tune and pauses. Owns the screen model, the type-ahead and the traps;
// leaves bytes, clocks and devices to the Terminal it is given, and tells ConsoleReports.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_reports.h"
#include "console/keys.h"
#include "console/screen_model.h"
#include "console/terminal.h"

namespace durvo {

// The keypad's 4, 6 and 2 (each also as its cursor key).
enum class TrapKey { keypad_left, keypad_right, keypad_down };

// A text on the screen that a line input lets the mouse click: a press of the first
// button on one of the cells showing `text` acts as the keys `keys`, in order. The line
// input looks at both while it waits, so they are constants, never views of the state.
struct ClickTarget {
  std::string_view text;
  std::span<const Key> keys;
};

// Whether a line input takes the character `c` into its line: printable ASCII and Tab. It
// refuses every other character, with a bell.
constexpr bool line_takes(char32_t c) {
  return (c >= 0x20 && c < 0x7f) || c == U'\t';
}

// What a line input shows, and then asks again, when it does not take a line.
inline constexpr std::string_view redo_message = "Redo from start";

// The text a line input yields: leading blanks (spaces, tabs) skipped; a leading double
// quote gives the text up to the next quote or the end, and after a closing quote only
// blanks may follow; otherwise the rest with trailing spaces removed, holding no comma.
// No value when the line breaks that rule (the input then asks again).
std::optional<std::string> take_line_text(std::string_view line);

// What an errand's next wait should also wake for: `fd` ready for the poll(2) `events` (fd
// -1: none), or the time `at`.
struct ErrandWake {
  int fd = -1;
  short events = 0;
  Terminal::Clock::time_point at = Terminal::Clock::time_point::max();
};

// The text a console operation writes or prompts with, read only after the operation's
// step boundary: a handler run there may change the text it names, and the operation
// writes what the text is then, never a view of what it was at the call. A parameter
// type only: it names the caller's objects and lives no longer than the call.
class ConsoleText {
 public:
  // A text no handler changes: a literal, a constant table's, a temporary of the call.
  constexpr ConsoleText(const char* fixed) : fixed_(fixed) {}
  constexpr ConsoleText(std::string_view fixed) : fixed_(fixed) {}
  // A string of the state: the string itself, read when the operation writes it.
  constexpr ConsoleText(const std::string& held) : held_(&held) {}
  // The text as it is now.
  std::string_view get() const { return held_ != nullptr ? std::string_view(*held_) : fixed_; }

 private:
  std::string_view fixed_;
  const std::string* held_ = nullptr;
};

// Work that the console's waits do besides waiting for keys, such as a network client. It
// must never block.
class Errand {
 public:
  virtual ~Errand() = default;
  virtual ErrandWake wake() = 0;
  // Called after every wait of a line input or a pause, whatever ended it.
  virtual void serve(Terminal::Clock::time_point now) = 0;
};

// Every operation is one step of the program: it begins with a step boundary, and no trap
// handler runs inside it. An operation reads its texts (ConsoleText) only after that
// boundary, so what it writes is what the state holds once the handlers there have run.
class Console {
 public:
  static constexpr std::size_t max_line = 255;
  // Keys held for the next line input; further keys are dropped, with one beep.
  static constexpr std::size_t type_ahead_max = 4096;

  // The console tells `reports` what it reports besides the screen; without them, nobody.
  explicit Console(Terminal& terminal);
  Console(Terminal& terminal, ConsoleReports& reports);

  // Makes a compound operation built on the console (such as read_number) one step: the
  // step boundary is taken when the first Step begins, and console operations inside it
  // take none, so no handler runs until the caller's next step boundary.
  class Step {
   public:
    explicit Step(Console& console);
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    Console& console_;
  };

  void set_text_mode();
  void clear_screen();
  void locate(int row, int col);
  // Palette numbers (console/colours.h). A terminal has no border: `border` is taken and
  // changes nothing.
  void set_colour(int fg, int bg, int border);
  void print_text(ConsoleText text, LineEnd end);
  // As print_text, but without the fit rule (for number pictures).
  void write_text(ConsoleText text, LineEnd end);
  // As print_text, for a message outside the frame and the panels: the reports are told
  // the text as well (ConsoleReports::message).
  void show_message(ConsoleText text, LineEnd end);

  // The two line inputs run no trap handler, not even after Enter: the caller takes the
  // step boundary once it has stored the line, so a handler's phrase replaces it.
  //
  // Reads a line with prompt, echo and editing, and returns it by the quote and comma
  // rule (take_line_text), asking again with "Redo from start" until the line keeps it.
  // While it waits, a click on one of `clicks` acts as that target's keys. A click on a
  // soft key's label acts as that function key whenever it arrives.
  std::string read_line(ConsoleText prompt, bool question_mark,
                        std::span<const ClickTarget> clicks = {});
  // The reading half of read_line: prompt (with the fit rule), optional "? ", keys up to
  // Enter, cursor to column 1 of the next row. Returns the line exactly as typed, tabs
  // kept. Ctrl-C writes "*Break*" after the typed text and throws ProgramStop{break_status}.
  std::string read_raw_line(ConsoleText prompt, bool question_mark);
  // As read_line, with a way out for the command line: whenever it is about to wait while
  // nothing is typed on the line, no key is held in the type-ahead and no trap is pending,
  // it asks `give_up`, and returns nullopt when that says yes. The prompt stays on screen.
  std::optional<std::string> read_line_unless(ConsoleText prompt, bool question_mark,
                                              const std::function<bool()>& give_up,
                                              std::span<const ClickTarget> clicks = {});

  void set_soft_key(int key, ConsoleText text);
  void show_soft_key_line(bool on);
  void trap_key(TrapKey key, std::function<void()> handler);
  void beep();
  void play_tune(ConsoleText music);
  // Waits `counts` microseconds of the terminal's clock, reading keys meanwhile: every
  // count is a step boundary, so pending handlers run during the pause (inside a Step they
  // wait for its end); other keys are kept for the next line input. Sleeps in the terminal
  // rather than spinning.
  void pause(long long counts);

  // The program is ending: no key is read any more (those typed now are the shell's), and
  // pauses only wait.
  void end_input();

  // Reads what the keyboard has delivered: an armed trap's key marks it pending, every
  // other key joins the type-ahead. Then, outside any Step, runs every pending handler once.
  void step_boundary();

  // Sends the screen model to the terminal now, the cursor hidden.
  void flush();

  // The side panel that the frames show from now on beside the screen, where the
  // terminal's window is wide enough; the next frame shows it. Nothing is shown beside the
  // screen until it is first given.
  void show_side_panel(const SidePanel& panel);

  // From now on the waits also serve `errand` (nullptr: none, as at the start).
  void set_errand(Errand* errand) { errand_ = errand; }

  ScreenModel& screen() { return screen_; }
  const ScreenModel& screen() const { return screen_; }

 private:
  // Reads what the terminal has delivered (waiting until `deadline` when nothing has) and
  // sorts it. A wait (not the poll of a step boundary) also serves the errand.
  void receive_keys(Terminal::Clock::time_point deadline, bool wait);
  // Sorts the keys that arrived, type_ahead_[from..], into traps, clicks and the type-ahead.
  void take_keys(std::size_t from);
  bool take_key(const Key& key);      // false when the type-ahead is full
  bool take_click(const Key& press);  // a mouse press, as the keys it stands for
  void run_pending_handlers();
  bool trap_pending() const;
  // The line up to Enter; nullopt only when `give_up` (may be null) said yes.
  std::optional<std::string> read_keys_to_enter(ConsoleText prompt, bool question_mark,
                                                const std::function<bool()>* give_up);
  // The steps of read_keys_to_enter. With nothing waiting in the type-ahead: whether the
  // line input gives up rather than wait (only before anything is typed, with no trap
  // pending, and when `give_up` says so).
  bool gives_up(const std::string& line, const std::function<bool()>* give_up) const;
  // A character key: into the line and echoed when the line takes it and has room, else
  // refused.
  void type_character(std::string& line, const Key& key);
  // The paste past a full line: `key` is refused, and the keys the line would take that
  // follow it with it, all at once (their bells rung together), with the screen as this
  // refusal showed it.
  void refuse_past_full_line(const Key& key);
  // Where the waiting keys the line would take, from type_ahead_[from] on, end: the known
  // printable run passed in one step, the rest looked at one by one.
  std::size_t line_keys_end(std::size_t from) const;
  // Backspace: the line's last character goes, and its echo; nothing on an empty line.
  void erase_last_character(std::string& line);
  // Ctrl-C: "*Break*" shown where the line was being typed, and the run stops.
  [[noreturn]] void break_line_input();
  // A function key types its soft key's text: put back at the front of the type-ahead, to
  // be read as if typed.
  void type_soft_key(int number);
  // The line input of read_line and read_line_unless, one step, `clicks` live while it waits.
  std::optional<std::string> read_accepted_line(ConsoleText prompt, bool question_mark,
                                                std::span<const ClickTarget> clicks,
                                                const std::function<bool()>* give_up);
  void wait_for_keys();  // shows the screen with the cursor, then waits for keys
  void refuse(const Key& key, Refusal why);  // the beep of a refused key
  void show(bool cursor_visible);  // presents the screen if it changed since the last time

  Terminal& terminal_;
  ConsoleReports no_reports_;  // the listener when none is given: it hears nothing
  ConsoleReports& reports_;
  ScreenModel screen_;
  // The type-ahead: type_ahead_[next_ahead_..] wait, in the order they came.
  std::vector<Key> type_ahead_;
  std::size_t next_ahead_ = 0;
  std::vector<Key> arrived_;  // the keys being sorted when they need it
  // type_ahead_[printable_.first..printable_.last) are known printable ASCII characters:
  // a line input refusing a paste past its end skips them without a look.
  Terminal::PrintableRun printable_;
  bool shown_ = false;  // what the last present showed
  unsigned long long shown_generation_ = 0;
  bool shown_cursor_ = false;
  struct Trap {
    bool armed = false;
    bool pending = false;
    std::function<void()> handler;
  };
  Trap traps_[3];  // by TrapKey
  int step_depth_ = 0;
  std::span<const ClickTarget> clicks_;  // those of the line input that waits, if any
  Errand* errand_ = nullptr;
};

}  // namespace durvo
