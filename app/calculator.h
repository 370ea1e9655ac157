// The calculator on a terminal: the console, the state and the catalogue, start-up and the
// command loop, following the radio when there is a link to it.
#pragma once

#include "app/command_loop.h"
#include "app/rig_follow.h"
#include "coax/user_lines.h"
#include "console/terminal.h"

namespace durvo {

// Runs the calculator on `terminal` until "Quit" and returns the exit status. The user's
// own lines, when there are any, are moved into the catalogue with their loss figures; with
// `rig`, the frame shows its status and the radio's new frequencies are entered. `options`
// are the screen's.
int run_calculator(Terminal& terminal, UserLines& user_lines, RigLink* rig,
                   const ScreenOptions& options = {});

}  // namespace durvo
