// Drawing rows 7 to 11: each quantity's header, base value, multipliers and the unit label
// chosen from the held factor.
#include "screen/freq_wave_panel.h"

#include <string>
#include <string_view>

#include "calc/units.h"
#include "console/colours.h"
#include "console/console_numbers.h"

namespace durvo {

namespace {

struct Label {
  float factor;
  std::string_view text;
};

// Matched by exact equality with the held factors, in this order; 0 names no unit.
constexpr Label frequency_labels[] = {
    {unit::thz, " THz Tera-Hertz "}, {unit::ghz, " GHz Giga-Hertz "},
    {unit::mhz, " MHz Mega-Hertz "}, {unit::khz, " kHz Kilo-Hertz "},
    {unit::hz, " Hz Hertz "},        {0.0f, " NONE "},
};
constexpr Label wavelength_labels[] = {
    {unit::km, " km Kilometres "}, {unit::m, " m Metres "},        {unit::mm, " mm Millimetres "},
    {unit::nm, " nm Nanometres "}, {unit::um, " um Micrometres "}, {0.0f, " NONE "},
};

// The last row, " NONE ", also stands for any factor outside the table (none can arise).
template <std::size_t N>
std::string_view label_of(const Label (&labels)[N], float factor) {
  for (const auto& l : labels) {
    if (l.factor == factor) return l.text;
  }
  return labels[N - 1].text;
}

constexpr int header_colour = colour::light_red;
constexpr int value_colour = colour::yellow;

void text_at(Console& console, int row, int col, ConsoleText text) {
  console.locate(row, col);
  console.print_text(text, LineEnd::newline);
}

void number_at(Console& console, int row, int col, const float& value) {
  console.locate(row, col);
  print_number(console, value, LineEnd::newline);
}

// One quantity: its header row, then the base value, the two multipliers and the unit
// name on the row below. Later items overwrite earlier ones where a value runs long. The
// values and the label are the state's own, each read by the operation that writes it.
void draw_quantity(Console& console, int row, std::string_view header, const float& base,
                   const float& multiplier_1, const float& multiplier_2, const std::string& label) {
  console.set_colour(header_colour, 0, 0);
  text_at(console, row, 3, header);
  console.set_colour(value_colour, 0, 0);
  number_at(console, row + 1, 15, base);
  number_at(console, row + 1, 35, multiplier_1);
  number_at(console, row + 1, 47, multiplier_2);
  text_at(console, row + 1, 60, label);
}

}  // namespace

void draw_freq_wave_panel(CalcState& state, Console& console) {
  state.frequency_unit_label = label_of(frequency_labels, state.freq_multiplier_1);
  state.wavelength_unit_label = label_of(wavelength_labels, state.wave_multiplier_1);

  draw_quantity(console, 7,
                " F1   Frequency in Hertz  Hz,   Multipliers 1 and 2,    Layman's Terms.",
                state.frequency_hz, state.freq_multiplier_1, state.freq_multiplier_2,
                state.frequency_unit_label);
  draw_quantity(console, 10,
                " F2   Wavelength in Metres  m,  Multipliers 1 and 2,    Layman's Terms.",
                state.wavelength_m, state.wave_multiplier_1, state.wave_multiplier_2,
                state.wavelength_unit_label);
}

}  // namespace durvo
