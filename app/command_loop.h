// Program control: start-up, one pass of the command loop, the dispatch of a command line,
// the trap handlers and the exit sequence. Works on the state and console it is given.
#pragma once

#include <string_view>

#include "app/calc_state.h"
#include "coax/catalogue.h"
#include "console/console.h"

namespace durvo {

// What the dispatch leaves for the loop.
enum class Flow { next_pass, quit };

// Prepares the console, the catalogue and the state, in the start-up order, reading the
// catalogue and the function-key words from `text`. A malformed item ends the run
// (ProgramStop, status 1, the item's message).
void start_up(CalcState& state, CoaxCatalogue& catalogue, Console& console,
              std::string_view text = CATALOGUE_TEXT);

// Runs passes until "Quit" has run the exit sequence; returns the exit status (0).
int run_command_loop(CalcState& state, const CoaxCatalogue& catalogue, Console& console);

void read_command(CalcState& state, Console& console);
Flow dispatch_command(CalcState& state, Console& console);

void decrease_coax_trap(CalcState& state);
void increase_coax_trap(CalcState& state);

// The closing screens, pauses, beeps and tune.
void exit_sequence(Console& console);

}  // namespace durvo
