// The console's outside world: where frames go, where keys come from, the clock, the bell
// and the tone output. The real terminal, batch mode and the tests' scripted terminal
// implement it; the stop that ends a run from inside a console operation is defined beside it.
// What the console reports besides the screen is not the device's: console_reports.h.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "console/exit_status.h"
#include "console/keys.h"
#include "console/screen_model.h"
#include "console/side_panel.h"
#include "console/tune.h"

namespace durvo {

// Thrown to end the run from inside a console operation (Ctrl-C at a line input, a
// malformed built-in item, the terminal gone). The top level catches it, restores the
// terminal, shows `message` if any and exits with `status` (console/exit_status.h).
struct ProgramStop {
  int status = 0;
  std::string message;
};

// The device's duties come first. The speed hints after them (printable_run,
// input_may_have_arrived, bells) stay on the port because only the device knows them (its
// decoder sees which keys were printable, its arrival signal whether anything came, its
// output whether bells with nothing between them ring as one); each has a default that is
// always right, only slower.
class Terminal {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~Terminal() = default;

  // Monotonic time.
  virtual Clock::time_point now() = 0;

  // Makes the terminal show `screen`, sending only what differs from what it shows
  // already; the cursor is shown, at the screen's cursor, only when `cursor_visible`.
  virtual void present(const ScreenModel& screen, bool cursor_visible) = 0;

  // The side panel that the next present and those after it show beside the screen,
  // where the window is wide enough (console/side_panel.h). A terminal that shows only
  // the screen ignores it.
  virtual void present_side(const SidePanel& panel) { (void)panel; }

  // Appends the keys that have arrived to `out`. When none has, waits for one until
  // `deadline` (Clock::time_point::max() waits for ever), or until the watched descriptor
  // is ready; a deadline not in the future only polls. May end the run (throws
  // ProgramStop) when the terminal has gone away.
  virtual void read_keys(Clock::time_point deadline, std::vector<Key>& out) = 0;

  // The program has begun to end: no key is read from now on, so keys typed meanwhile are
  // left for whatever reads the keyboard next (the shell), and the keyboard is given back
  // its plain encoding at once. read_keys then only waits.
  virtual void end_input() {}

  // A descriptor besides the keyboard that read_keys also wakes for: from now on it
  // returns, keys or none, once `fd` is ready for the poll(2) `events`. fd -1 watches
  // nothing, as at the start. A terminal that cannot watch one ignores it.
  virtual void watch(int fd, short events) {
    (void)fd;
    (void)events;
  }

  // Rings the terminal's bell.
  virtual void bell() = 0;

  // Sounds the tune and returns when it has ended; returns at once where no sound
  // device can be opened.
  virtual void play(const Tune& tune) = 0;

  // Speed hints.

  // Keys the last read_keys appended that it knows to be printable ASCII characters
  // (Key::is_printable_ascii), as
  // positions in its `out`: [first, last). A paste is mostly one such run, which the
  // console then need not look at key by key. A terminal that does not know says none.
  struct PrintableRun {
    std::size_t first = 0;
    std::size_t last = 0;
  };
  virtual PrintableRun printable_run() const { return {}; }

  // Whether anything may have arrived since the last read_keys (keys, or news of the
  // terminal such as a resize), so that a read_keys that only polls would find it. A
  // terminal that cannot tell says yes and is polled at every step boundary.
  virtual bool input_may_have_arrived() { return true; }

  // Rings the bell `count` times with nothing shown between (the line input refusing a
  // paste past its end): a terminal may ring them as one.
  virtual void bells(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) bell();
  }
};

}  // namespace durvo
