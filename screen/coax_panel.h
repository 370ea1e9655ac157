// Rows 13 to 22: the selected line, its figures and the keypad hints; the waveguide
// advisory above 2 GHz.
#pragma once

#include <string_view>

#include "app/calc_state.h"
#include "coax/catalogue.h"
#include "console/console.h"

namespace durvo {

// The pictures the panel shows its figures through, for anything that shows the same
// figures in the same texts.
namespace coax_picture {
inline constexpr std::string_view wavelengths = "###.###";
inline constexpr std::string_view length = "##########,.##";
inline constexpr std::string_view capacitance = "###,.###";
inline constexpr std::string_view od_mm = "###.##";
inline constexpr std::string_view pf = "###.#";  // per foot and per metre
}  // namespace coax_picture

// The hints that name the keypad keys which change the length of the piece; the third
// names a key that asks for it (with --specify).
inline constexpr std::string_view increase_hint = " num key 6 + enter to increase";
inline constexpr std::string_view decrease_hint = " num key 4 + enter to decrease";
inline constexpr std::string_view specify_hint = " num key 2 + enter to specify ";

void draw_coax_panel(CalcState& state, const CoaxCatalogue& catalogue, Console& console);
void show_waveguide_advisory(Console& console);

}  // namespace durvo
