// The calculator's start: a console on the terminal, the start-up order, then the loop.
#include "app/calculator.h"

#include <utility>

#include "app/calc_state.h"
#include "app/command_loop.h"
#include "console/console.h"

namespace durvo {

int run_calculator(Terminal& terminal, UserLines& user_lines, RigLink* rig,
                   const ScreenOptions& options) {
  Console console(terminal);
  CalcState state;
  CoaxCatalogue catalogue;
  set_user_lines(catalogue, std::move(user_lines));
  start_up(state, catalogue, console, options);
  if (rig == nullptr) return run_command_loop(state, catalogue, console, options);
  RigFollower follower(*rig, console);
  return run_command_loop(state, catalogue, console, follower, options);
}

}  // namespace durvo
