// The command words: each word the command line knows, in the order the dispatch tests it,
// with what it does. The dispatch and the unit commands both read this table.
#pragma once

#include <string_view>

#include "calc/units.h"

namespace durvo {

enum class CommandAction {
  enter_frequency,
  enter_wavelength,
  reset,
  frequency_unit,   // stores `factor` as the frequency unit
  wavelength_unit,  // stores `factor` as the wavelength unit
  previous_coax,
  next_coax,
};

struct CommandWord {
  std::string_view word;
  CommandAction action;
  float factor;  // the unit factor of a unit word; 0 for the others
};

// The unit words only store a factor, so the dispatch goes on testing the later rows after
// one of them matched; every other word ends the pass.
constexpr bool ends_pass(CommandAction action) {
  return action != CommandAction::frequency_unit && action != CommandAction::wavelength_unit;
}

inline constexpr CommandWord command_words[] = {
    {"Freq", CommandAction::enter_frequency, 0},
    {"W/Lngth", CommandAction::enter_wavelength, 0},
    {"Reset", CommandAction::reset, 0},
    {"Hz", CommandAction::frequency_unit, unit::hz},
    {"Khz", CommandAction::frequency_unit, unit::khz},
    {"Mhz", CommandAction::frequency_unit, unit::mhz},
    {"Ghz", CommandAction::frequency_unit, unit::ghz},
    {"Metres", CommandAction::wavelength_unit, unit::m},
    {"MilliM", CommandAction::wavelength_unit, unit::mm},
    {"DOWN", CommandAction::previous_coax, 0},
    {"UP", CommandAction::next_coax, 0},
};

}  // namespace durvo
