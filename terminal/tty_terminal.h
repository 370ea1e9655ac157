// The real terminal, a POSIX tty: raw mode on the alternate screen with the keypad modes,
// the restore and the bytes that the signal handlers (tty_signals.h) restore with, the
// waits for keys and the one write per frame; decoding is KeyDecoder's, drawing Renderer's.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal.h"
#include "terminal/key_decoder.h"
#include "terminal/renderer.h"
#include "terminal/sound_device.h"
#include "terminal/tty_environment.h"

namespace durvo {

// One change the set-up makes to the terminal, with the bytes that undo it.
struct TerminalChange {
  std::string_view what;
  std::string_view apply;
  std::string_view undo;
  bool keyboard = false;  // a mode of the keyboard: undone as soon as no key is read
};
// Whether the terminal is asked to report mouse clicks (the --mouse option). Off by
// default, so that selecting text with the mouse works as the terminal's users expect.
enum class Mouse { off, clicks };

// The changes of the set-up in the order they are made: xterm's own modes only where TERM
// names xterm (`xterm`, names_xterm); mouse reporting only when asked for; the kitty
// keyboard flags last and only where the terminal answered the query. Without
// `alternate_screen` the program writes on the normal screen, cursor and all.
std::vector<TerminalChange> terminal_changes(bool kitty_protocol, bool xterm,
                                             bool alternate_screen = true,
                                             Mouse mouse = Mouse::off);
// The bytes that undo `made` (in the order it was made): every change undone, the last
// first. Synchronized output is no change: it is ended only where a frame was cut short
// (tty_signals::frame_in_sync).
std::string restore_sequence(const std::vector<TerminalChange>& made);

class TtyTerminal : public Terminal {
 public:
  // How long the set-up waits for the answers to the kitty keyboard query by default.
  static constexpr std::chrono::milliseconds default_answer_wait{100};
  // Where the program writes: the alternate screen of the frames, or the normal screen (the
  // key test's lines, which stay there to be read and copied when it ends).
  enum class Screen { alternate, normal };

  // Takes over the terminal on `in_fd` (keys) and `out_fd` (frames): raw mode, the
  // alternate screen, the keypad modes, the kitty keyboard protocol where the terminal
  // answers for it; installs the signal handlers that undo it all. The first frame clears
  // the screen. Waits up to `answer_wait` for the query's answers; an answer that comes
  // later is still taken by the next read_keys, so a wait of 0 only takes what has already
  // arrived. Throws std::runtime_error when `in_fd` is not a terminal.
  // With Mouse::clicks the terminal reports mouse clicks, and the keys include them.
  TtyTerminal(int in_fd, int out_fd, const TtyEnvironment& env,
              std::chrono::milliseconds answer_wait = default_answer_wait,
              Screen screen = Screen::alternate, Mouse mouse = Mouse::off);
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  // Puts the terminal back as it was found and removes the signal handlers. Safe to call
  // more than once; errors (a terminal already gone) are ignored.
  void restore();

  bool kitty_protocol() const { return kitty_; }
  bool arrows_are_keypad() const { return decoder_.arrows_are_keypad(); }
  TerminalSize size() const { return size_; }

  Clock::time_point now() override;
  void present(const ScreenModel& screen, bool cursor_visible) override;
  void present_side(const SidePanel& panel) override;
  void read_keys(Clock::time_point deadline, std::vector<Key>& out) override;
  PrintableRun printable_run() const override { return printable_run_; }
  // Undoes the keyboard's modes (kitty flags, keypad and cursor-key modes, the xterm
  // modes, mouse reporting) and stops reading the input: what is typed from now on stays
  // for the shell.
  void end_input() override;
  void watch(int fd, short events) override;
  bool input_may_have_arrived() override;
  void bell() override;
  void bells(std::size_t count) override;
  void play(const Tune& tune) override;

  // For the key diagnostic: `listener` sees every chunk of bytes read, before decoding.
  void set_byte_listener(std::function<void(std::string_view)> listener);
  // Writes `text` as it is, outside the frames (the next frame repaints everything).
  void write_text(std::string_view text);

 private:
  void apply(const TerminalChange& change, std::string& batch);
  void publish_restore_bytes();
  std::string undo_bytes() const;
  std::string redo_bytes() const;
  int set_raw_settings();
  void set_up_again();
  bool handle_signal_flags();  // true when the terminal must be repainted
  void wait_for_query_replies(std::chrono::milliseconds answer_wait);
  void use_kitty_protocol();
  bool read_available(std::vector<Key>& out, bool wait, Clock::time_point until);
  bool read_input(std::vector<Key>& out);
  void take_suspend_keys(std::vector<Key>& keys, std::size_t from);
  void hold_keys_while_notice(std::vector<Key>& keys, std::size_t from);
  void write_or_stop(std::string_view bytes);
  void write_frame(std::string_view frame);
  void flush_bell();
  const SidePanel* side() const { return side_ ? &*side_ : nullptr; }
  [[noreturn]] void terminal_gone();

  int in_fd_;
  int out_fd_;
  // DURVO's own open of the input terminal, non-blocking, which signals each arrival of
  // input; -1 where there is none, and the input is polled on in_fd_ instead.
  int input_fd_ = -1;
  termios saved_{};         // as the terminal was found; put back at the end
  termios raw_settings_{};  // made from them once, and put back after every stop
  bool set_up_ = false;
  bool input_ended_ = false;
  bool kitty_ = false;
  std::vector<TerminalChange> made_;  // the undo record of the set-up
  KeyDecoder decoder_;
  Renderer renderer_;
  SoundEnvironment sound_;
  TerminalSize size_{};
  std::vector<Key> early_keys_;  // typed while the set-up waited for the query replies
  std::vector<Key> held_keys_;   // typed while the notice of the size needed showed
  PrintableRun printable_run_;   // of the last read_keys
  bool bell_pending_ = false;
  ScreenModel last_screen_;        // for the repaint after a resize or a suspend
  std::optional<SidePanel> side_;  // shown beside the screen once given
  bool side_changed_ = false;      // since the last frame sent
  bool last_cursor_visible_ = false;
  bool presented_ = false;
  const ScreenModel* shown_model_ = nullptr;  // the model of the last frame sent, and
  unsigned long long shown_generation_ = 0;   // its generation then
  std::function<void(std::string_view)> byte_listener_;
  struct Watched {  // the descriptor read_keys also wakes for (watch)
    int fd = -1;
    short events = 0;
    bool ready = false;  // the last poll found it ready
  } watched_;
};

}  // namespace durvo
