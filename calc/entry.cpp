// The "Freq" and "W/Lngth" prompts: the refusal without a unit, the prompt and its
// answer, and the hand-over to the arithmetic in entry_values.cpp.
#include "calc/entry.h"

#include <string_view>

#include "console/colours.h"
#include "console/console_numbers.h"

namespace durvo {

namespace {

// Shown for a while on row 6 when the command has no unit to work in; the next pass's
// redraw removes it.
constexpr long long refusal_pause = 899999;

void refuse(Console& console, std::string_view message) {
  console.locate(6, 17);
  console.show_message(message, LineEnd::newline);
  console.pause(refusal_pause);
}

}  // namespace

void enter_frequency(CalcState& state, Console& console) {
  console.beep();
  console.set_colour(colour::light_blue, colour::black, colour::black);
  if (state.freq_multiplier_1 == 0) {
    refuse(console, " PLEASE CHOOSE A MULTIPLIER FIRST.  e.g. F4-F7 ");
    return;
  }
  state.rescale_wavelength = true;
  console.locate(6, 22);
  const float typed = read_number(console, " Frequency value please = ", [&state](float v) {
    return frequency_entry_fits(state, v);
  });
  take_frequency(state, typed);
}

void enter_wavelength(CalcState& state, Console& console) {
  console.beep();
  console.set_colour(colour::light_blue, colour::black, colour::black);
  if (state.wave_multiplier_1 == 0) {
    refuse(console, " PLEASE CHOOSE A MULTIPLIER FIRST.  e.g. F8-F9 ");
    return;
  }
  state.rescale_frequency = true;
  console.locate(6, 22);
  const float typed = read_number(console, " Wavelength value please = ", [&state](float v) {
    return wavelength_entry_fits(state, v);
  });
  take_wavelength(state, typed);
}

}  // namespace durvo
