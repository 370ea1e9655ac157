// Following the radio: the port through which the calculator sees the rig connection, the
// rule for when the radio's frequency is entered (the screen's and --follow's), and the
// status kept in row 1.
// The connection itself (rig/) is wired to the port by program/rig_link.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/calc_state.h"
#include "app/command_loop_hooks.h"
#include "console/console.h"

namespace durvo {

// The rig connection as the calculator sees it. It never blocks: the console's waits wake
// for what wake() names and then call serve().
class RigLink {
 public:
  virtual ~RigLink() = default;
  virtual ErrandWake wake() = 0;
  virtual void serve(Terminal::Clock::time_point now) = 0;
  // The radio's frequency in hertz while the last request was answered with one.
  virtual std::optional<double> frequency() const = 0;
  // What the status cells show: at most status_width characters (screen/frame.h).
  virtual std::string status() const = 0;
  // Ends the connection for good.
  virtual void close() = 0;
};

// The rule for when a reading of the radio counts as new: when it differs from the last
// one taken and from the last one that could not be taken. The same frequency again is no
// change, and neither is a refused one repeated.
class ReadingRule {
 public:
  bool is_new(double hz) const { return taken_ != hz && refused_ != hz; }
  bool was_refused(double hz) const { return refused_ == hz; }
  void taken(double hz) { taken_ = hz; }
  void refused(double hz) { refused_ = hz; }

 private:
  std::optional<double> taken_;
  std::optional<double> refused_;
};

// Serves the link in the console's waits, keeps the status cells up to date and says when
// a reading is to be entered. A reading is entered when ReadingRule says it is new, as typed
// lines would enter it (enter_frequency_in_hertz); one that cannot be
// entered only changes the status. As the command loop's hooks it gives the frame its
// status, enters the readings while the command line waits, and stops at "Quit".
class RigFollower final : public Errand, public CommandLoopHooks {
 public:
  // Serves `link` from the waits of `console` from now on.
  RigFollower(RigLink& link, Console& console);
  ~RigFollower() override;
  RigFollower(const RigFollower&) = delete;
  RigFollower& operator=(const RigFollower&) = delete;

  // The status cells' text now.
  std::string_view frame_status() const override { return status_; }
  // Enters the latest reading when it differs from the last one entered and returns true;
  // a reading that cannot be entered is remembered, shown in the status, and gives false.
  bool enter_new_reading(CalcState& state) override;
  // Closes the link and stops serving it and drawing the status (before the closing
  // screens).
  void quit_read() override;

  ErrandWake wake() override;
  void serve(Terminal::Clock::time_point now) override;

 private:
  std::string status_text() const;
  void update_status();  // redraws the status cells when their text has changed

  RigLink& link_;
  Console& console_;
  bool stopped_ = false;
  ReadingRule readings_;
  std::string status_;
};

}  // namespace durvo
