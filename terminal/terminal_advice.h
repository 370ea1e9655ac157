// What the key test tells the user about their terminal: which one it is, as far as the
// environment says, which function keys it keeps for itself and how to give them back, and
// which function keys have arrived so far. Pure: the caller reads the environment.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace durvo {

enum class KnownTerminal { unknown, vte, konsole, rxvt, st, alacritty, tmux, xterm };

// From TERM, VTE_VERSION, KONSOLE_VERSION and TMUX ("" when unset). tmux (or screen) comes
// first, as the variables of the terminal outside it are still set inside; then TERM, which
// is set by the terminal itself, while the other two are inherited by a terminal started
// from one: Konsole's own variable, then VTE's; then a TERM that names xterm.
KnownTerminal recognise_terminal(std::string_view term, std::string_view vte_version,
                                 std::string_view konsole_version, std::string_view tmux = "");

// The advice for `terminal`, line by line (no line ends): which function keys it takes by
// default and how to give them back, and the keys that work everywhere. Every terminal gets
// the last part.
std::vector<std::string_view> function_key_advice(KnownTerminal terminal);

// The function keys that have arrived, by number (index 1 to 12; 0 is unused).
using FunctionKeysSeen = std::array<bool, 13>;
// "Function keys seen: F1 F6. Not seen yet: F2 ... F12." with the alternative for the
// ones not seen.
std::string function_keys_seen_text(const FunctionKeysSeen& seen);

}  // namespace durvo
