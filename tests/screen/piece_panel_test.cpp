// The side panel's rows: the line's name and each figure of the state's piece in the exact
// text of the JSON answers, "-" where the line or the state has none, cut to the panel.
#include "screen/piece_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "coax/piece.h"
#include "console/numbers/number_text.h"

namespace durvo {
namespace {

CoaxCatalogue built_in_catalogue() {
  DataCursor cursor(CATALOGUE_TEXT);
  return load_catalogue(cursor).catalogue;
}

// The figure and the label of a panel row, without the blanks around them.
std::string trimmed(const SidePanel& panel, int row) {
  std::string text = panel.row_text(row);
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  std::string out = text.substr(first, text.find_last_not_of(' ') - first + 1);
  std::size_t gap = out.find(' ');
  std::size_t label = out.find_first_not_of(' ', gap);
  return gap == std::string::npos ? out : out.substr(0, gap) + " " + out.substr(label);
}

TEST(PiecePanel, GivesEveryFigureInTheDigitsOfJson) {
  const CoaxCatalogue catalogue = built_in_catalogue();
  CalcState state;
  state.coax_index = 1;
  state.wavelength_m = 21.112144f;
  state.coax_wavelengths = 0.125f;
  SidePanel panel;
  panel.put_text(12, 1, "left from before", 7);
  draw_piece_panel(state, catalogue, panel);
  const PieceFigures piece = piece_of_state(state, catalogue);
  EXPECT_EQ(trimmed(panel, 1), "Piece");
  EXPECT_EQ(panel.row_text(2), catalogue.row(1).coax_name);
  EXPECT_EQ(trimmed(panel, 4), number_text(*piece.wavelengths) + " wl");
  EXPECT_EQ(trimmed(panel, 5), number_text(*piece.eighths) + " eighths");
  EXPECT_EQ(trimmed(panel, 6), "45 deg");
  EXPECT_EQ(trimmed(panel, 8), number_text(*piece.feet) + " ft");
  EXPECT_EQ(trimmed(panel, 9), number_text(*piece.delay_ns) + " ns");
  EXPECT_EQ(trimmed(panel, 10), number_text(*piece.capacitance_pf) + " pF");
  EXPECT_EQ(trimmed(panel, 12), "") << "filled afresh";
  EXPECT_EQ(panel.at(4, 1).bg, 0);

  // No wavelength: no length, and so no feet, delay or capacitance.
  state.wavelength_m = 0;
  draw_piece_panel(state, catalogue, panel);
  EXPECT_EQ(trimmed(panel, 7), "- m");
  EXPECT_EQ(trimmed(panel, 8), "- ft");
  EXPECT_EQ(trimmed(panel, 9), "- ns");
}

TEST(PiecePanel, ALongNameIsCutAtThePanelsEdge) {
  CoaxCatalogue catalogue = built_in_catalogue();
  CoaxEntry mine = catalogue.row(0);
  mine.coax_name = std::string(40, 'x') + "\u00e9";
  catalogue.user_rows.push_back(mine);
  CalcState state;
  state.coax_index = coax_rows;
  SidePanel panel;
  draw_piece_panel(state, catalogue, panel);
  EXPECT_EQ(panel.row_text(2), std::string(SidePanel::cols, 'x'));
}

}  // namespace
}  // namespace durvo
