// DURVO's exit statuses, each named once for what it means: every layer that ends a run, and
// the process entry that returns it, takes the number from here. 0 is a run that ended well.
#pragma once

namespace durvo {

// The built-in data could not be read; in batch mode, the input ended at a number prompt or
// a strict run refused a line; a read of standard input or a write of standard output failed.
inline constexpr int failure_status = 1;
// The run could not start as asked: a bad argument, a fault in the lines file, a --rig host
// or radio that gives nothing, or no terminal to draw on.
inline constexpr int usage_status = 2;
// A fault of DURVO's own, found by an exception nothing else caught (sysexits' EX_SOFTWARE).
inline constexpr int internal_error_status = 70;
// The terminal went away (a hang-up, the end of input, output no longer possible): 128 plus
// SIGHUP (1), as a shell reports a job ended by a hang-up.
inline constexpr int terminal_gone_status = 128 + 1;
// Ctrl-C at a line input: 128 plus SIGINT (2), as a shell reports a job ended by Ctrl-C.
inline constexpr int break_status = 128 + 2;

}  // namespace durvo
