// Scripted terminals for unit tests: keys queued with the time they arrive, a virtual clock
// that only moves when the console waits, a record of frames, bells and tunes, and a trap
// key pressed at a chosen step boundary. No real terminal, no sleeping.
#pragma once

#include <chrono>
#include <deque>
#include <string_view>
#include <vector>

#include "console/terminal.h"

namespace durvo::testing {

// Thrown when the console waits for a key with nothing left in the script, so a test of
// the command loop ends when its keys run out.
struct ScriptEnded {};

class FakeTerminal : public Terminal {
 public:
  using Duration = std::chrono::microseconds;

  // Keys that arrive `after` the current virtual time (0: at once).
  FakeTerminal& type(std::string_view text,
                     Duration after = Duration{0});  // one key per char; '\r' is Enter
  FakeTerminal& key(Key k, Duration after = Duration{0});
  FakeTerminal& fn(int n, Duration after = Duration{0});
  FakeTerminal& enter(Duration after = Duration{0});

  Clock::time_point now() override { return now_; }
  void present(const ScreenModel& screen, bool cursor_visible) override;
  void read_keys(Clock::time_point deadline, std::vector<Key>& out) override;
  // As the real terminal: the leading printable ASCII characters of each read.
  PrintableRun printable_run() const override { return printable_run_; }
  void end_input() override { input_ended = true; }
  // As the real terminal's arrival signal: yes once a scripted key is due.
  bool input_may_have_arrived() override;
  void bell() override { ++bells; }
  void play(const Tune& tune) override { tunes.push_back(tune); }

  // Virtual time since construction.
  Duration elapsed() const { return std::chrono::duration_cast<Duration>(now_ - start_); }
  bool script_done() const { return script_.empty(); }

  int bells = 0;
  bool input_ended = false;  // after end_input the script's keys stay where they are
  int presents = 0;
  int reads = 0;  // calls of read_keys
  bool cursor_visible = false;
  ScreenModel last_frame;
  std::vector<Tune> tunes;
  // Every wait the console made, as (virtual time at the start, deadline) in microseconds
  // since construction; a deadline of -1 waits for ever.
  std::vector<std::pair<long long, long long>> waits;

 private:
  struct Scripted {
    Clock::time_point at;
    Key key;
  };
  Clock::time_point start_{};
  Clock::time_point now_{};
  Clock::time_point last_scripted_{};  // arrival times are relative to the previous key
  PrintableRun printable_run_;
  std::deque<Scripted> script_;
};

// Counts the step boundaries (each asks whether input has arrived) and presses `key`
// (keypad 6 unless told) at the one numbered `press_at`, so that its trap fires there. A run
// with `press_at` 0 only counts, to find the number of the boundary a test aims at.
class KeyAtBoundaryTerminal : public FakeTerminal {
 public:
  explicit KeyAtBoundaryTerminal(int press_at = 0, Key key = Key::of(KeyKind::keypad_right))
      : press_at_(press_at), key_(key) {}

  bool input_may_have_arrived() override;
  void read_keys(Clock::time_point deadline, std::vector<Key>& out) override;

  int boundaries = 0;
  bool pressed = false;

 private:
  int press_at_;
  Key key_;
  bool due_ = false;
};

}  // namespace durvo::testing
