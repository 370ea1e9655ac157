// The length prompt and its answer; the length itself is set as figures.cpp sets it.
#include "coax/piece_entry.h"

#include "coax/figures.h"
#include "console/colours.h"
#include "console/console_numbers.h"

namespace durvo {

void enter_coax_eighths(CalcState& state, Console& console) {
  console.beep();
  console.set_colour(colour::light_blue, colour::black, colour::black);
  console.locate(6, 22);
  const float eighths = read_checked_number(console, piece_prompt, [](float v) {
    if (v > float(max_coax_eighths)) return NumberAnswer::overflow;
    return is_coax_eighths(v) ? NumberAnswer::take : NumberAnswer::redo;
  });
  set_coax_eighths(state, eighths);
}

}  // namespace durvo
