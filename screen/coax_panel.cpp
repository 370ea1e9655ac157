// Drawing rows 13 to 22, the selected line and its figures, item by item in drawing
// order; and the waveguide advisory.
#include "screen/coax_panel.h"

#include <string>
#include <string_view>

#include "coax/figures.h"
#include "console/colours.h"
#include "console/console_numbers.h"

namespace durvo {

namespace {

constexpr int figure_colour = colour::light_red;
constexpr int name_colour = colour::light_cyan;  // also the two hints that change the length
constexpr int spare_hint_colour = colour::light_grey;
constexpr int advisory_colour = colour::light_magenta;

constexpr double waveguide_threshold_hz = 2e9;
constexpr long long advisory_pause = 1000000;

// Every item is placed by row and column, or follows the one before it on its row. Texts
// and numbers of the state are passed as themselves, not as views or copies, so that each
// is read by the console operation that writes it, after that operation's step boundary.
class PanelWriter {
 public:
  explicit PanelWriter(Console& console) : console_(console) {}

  void colour(int fg) { console_.set_colour(fg, 0, 0); }
  void text(int row, int col, ConsoleText s, LineEnd end = LineEnd::newline) {
    console_.locate(row, col);
    console_.print_text(s, end);
  }
  void then_text(ConsoleText s) { console_.print_text(s, LineEnd::newline); }
  void then_free(const float& v, LineEnd end = LineEnd::newline) { print_number(console_, v, end); }
  void picture(int row, int col, const float& v, std::string_view picture) {
    console_.locate(row, col);
    print_picture(console_, v, NumberPicture::parse(picture), LineEnd::newline);
  }
  // The hints stand in their own colours; the figures' colour comes back after each.
  void hint(int row, int hint_colour, ConsoleText s) {
    console_.locate(row, 25);
    colour(hint_colour);
    console_.print_text(s, LineEnd::newline);
    colour(figure_colour);
  }

 private:
  Console& console_;
};

}  // namespace

// The drawing order is part of the picture: later items overwrite earlier ones where they
// meet (the length field covers the end of its label on row 20).
void draw_coax_panel(CalcState& state, const CoaxCatalogue& catalogue, Console& console) {
  PanelWriter w(console);
  const CoaxEntry& line = catalogue.row(state.coax_index);

  w.colour(name_colour);
  w.text(13, 25, line.coax_name);
  w.colour(figure_colour);
  compute_coax_figures(state, catalogue);

  w.text(15, 1, " Coax data set  =  ", LineEnd::stay);
  w.then_free(static_cast<float>(state.coax_index));
  w.picture(20, 2, state.coax_wavelengths, coax_picture::wavelengths);
  w.text(20, 10, "Coax wavelengths =");
  w.picture(20, 26, state.coax_length, coax_picture::length);
  w.text(20, 43, state.coax_length_unit);
  w.text(20, 50, "Total capacitance");
  w.picture(20, 67, state.total_capacitance, coax_picture::capacitance);
  w.text(20, 76, state.capacitance_unit);
  w.text(15, 27, " Zo Ohms         =", LineEnd::stay);
  w.then_free(line.coax_zo_ohms);
  w.text(17, 27, " Velocity Factor =", LineEnd::stay);
  w.then_free(line.coax_velocity_factor);
  w.text(15, 51, " Dielectric   = ", LineEnd::stay);
  w.then_text(line.coax_dielectric);
  w.text(16, 27, " Max RMS Volt    =", LineEnd::stay);
  w.then_free(line.coax_max_rms_volts);
  w.hint(19, name_colour, increase_hint);
  w.hint(21, name_colour, decrease_hint);
  w.hint(22, spare_hint_colour, specify_hint);
  w.text(16, 51, " Outside Diameter =", LineEnd::stay);
  w.then_free(line.coax_od_inches, LineEnd::stay);
  w.then_text("in");
  w.text(17, 51, " Outside Diameter =");
  w.picture(17, 70, state.od_mm, coax_picture::od_mm);
  w.text(17, 76, " mm");
  w.text(16, 1, " pF per foot    =  ");
  w.picture(16, 19, line.coax_pf_per_foot, coax_picture::pf);
  w.text(17, 1, " pF per metre   =");
  w.picture(17, 19, state.pf_per_metre, coax_picture::pf);

  if (double(state.frequency_hz) > waveguide_threshold_hz) show_waveguide_advisory(console);
}

void show_waveguide_advisory(Console& console) {
  console.beep();
  console.set_colour(advisory_colour, 0, 0);
  console.locate(22, 12);
  console.show_message("A WAVEGUIDE MAY BE A BETTER CHOICE AT THESE FREQUENCIES !",
                       LineEnd::newline);
  console.pause(advisory_pause);
  console.locate(22, 12);
  console.print_text(std::string(59, ' '), LineEnd::newline);
}

}  // namespace durvo
