// What a mode adds to the passes of the command loop: batch mode's reports at each command
// read, the radio's status in the frame and its readings while the command line waits.
// Every hook's default adds nothing, as the screen without --rig needs.
#pragma once

#include <string_view>

#include "app/calc_state.h"

namespace durvo {

// The loop calls them in this order in a pass: frame_status while it draws the frame;
// command_read_begins after the frame and the panels; enter_new_reading while the command
// line waits; then, once the line is taken, quit_read (for "Quit") and command_read_ends,
// before the dispatch.
class CommandLoopHooks {
 public:
  virtual ~CommandLoopHooks() = default;

  // What the frame's status cells show; none by default. Read while the frame is drawn.
  virtual std::string_view frame_status() const { return {}; }
  // A pass's command read begins.
  virtual void command_read_begins(const CalcState& /*state*/) {}
  // Asked whenever the command line is about to wait with nothing typed on it, no key
  // held and no trap pending. True when it has entered something into `state`: the pass
  // then ends with the line and the selection as they were.
  virtual bool enter_new_reading(CalcState& /*state*/) { return false; }
  // The command read has taken the line "Quit": the exit sequence follows.
  virtual void quit_read() {}
  // The command read has taken its line (state.selection).
  virtual void command_read_ends(const CalcState& /*state*/) {}
};

}  // namespace durvo
