// The closing screens of "Quit": a farewell over the last pass's colours with the tune, then
// a second screen in four colours with its beeps and pauses. Reads no keys.
#include <string_view>

#include "app/command_loop.h"
#include "console/colours.h"

namespace durvo {

namespace {

constexpr std::string_view closing_tune = "T180 o2 P2 P8 L8 GGG L2 E-P24 P8 L8 FFF L2 D";

// One line of text from column 1, or an empty line, each ending the row.
void line(Console& console, std::string_view text = {}) {
  console.print_text(text, LineEnd::newline);
}

void empty_lines(Console& console, int count) {
  for (int i = 0; i < count; ++i) line(console);
}

}  // namespace

void exit_sequence(Console& console) {
  console.end_input();  // keys typed from here on are for the shell
  console.clear_screen();
  empty_lines(console, 9);
  line(console, "   Closing the DURVO calculator.");  // row 10
  console.play_tune(closing_tune);
  console.beep();

  console.clear_screen();
  console.set_colour(colour::light_blue, colour::black, colour::black);
  empty_lines(console, 2);
  console.set_colour(colour::yellow, colour::black, colour::black);
  line(console, "   DURVO calculator, version 1.0");  // row 3
  line(console);
  console.set_colour(colour::light_blue, colour::black, colour::black);
  line(console, "   Frequency, wavelength and transmission lines.");  // row 5
  console.pause(50000);

  console.set_colour(colour::light_red, colour::black, colour::black);
  line(console);
  line(console, "   Nothing is saved: the next run starts afresh.");  // row 7
  line(console, "   Thank you for calculating with DURVO.");          // row 8
  console.beep();
  console.pause(50000);
  line(console);

  console.set_colour(colour::green, colour::black, colour::black);
  empty_lines(console, 2);
  console.beep();
  empty_lines(console, 2);
  line(console, "   73, and good listening.");  // row 14
  line(console);
  console.beep();
  console.pause(599999);
}

}  // namespace durvo
