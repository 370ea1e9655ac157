// The main frame drawn into the screen model: its texts, where they stand, their colours,
// and what a long selection does to the rows.
#include "screen/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake_terminal.h"
#include "tests/support/screen_text.h"

namespace durvo {
namespace {

using testing::bg;
using testing::cols;
using testing::fg;
using testing::row;

const std::string banner = "      DURVO calculator. Version 1.0   DURVO1.EXE     ";
const std::string help_2 = "              F1 = Freq      F2 = W/Lngth      F3 = Reset    ";
const std::string help_3 = "              F4 = Hz        F5 = Khz          F6 = Mhz      ";
const std::string help_4 = "              F7 = Ghz       F8 = Metres       F9 = MilliMetres ";
const std::string help_5 = "              F10 = Quit     F11 = Coax Down   F12 = Coax Up  ";
const std::string label = "            The Keyboard Selection is           ";

class FrameTest : public ::testing::Test {
 protected:
  const ScreenModel& draw(const std::string& selection) {
    state.keyboard_selection = selection;
    draw_main_frame(state, console);
    return console.screen();
  }

  testing::FakeTerminal terminal;
  Console console{terminal};
  CalcState state;
};

// Every text of the frame where it stands, in its colours: a run of cells from `from` to
// `from + text.size() - 1` on `row`.
TEST_F(FrameTest, TextsStandInTheirColumnsAndColours) {
  const ScreenModel& screen = draw("Mhz");
  struct Run {
    int row;
    int from;
    const std::string& text;
    int fg;
    int bg;
  };
  const std::string mhz = "Mhz";
  const Run runs[] = {
      {1, 1, banner, 14, 1}, {2, 5, help_2, 15, 0}, {3, 5, help_3, 15, 0}, {4, 5, help_4, 15, 0},
      {5, 5, help_5, 15, 0}, {23, 5, label, 2, 0},  {23, 53, mhz, 2, 0},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE("row " + std::to_string(r.row) + ": " + r.text);
    int to = r.from + static_cast<int>(r.text.size()) - 1;
    EXPECT_EQ(cols(screen, r.row, r.from, to), r.text);
    for (int c = r.from; c <= to; ++c) {
      EXPECT_EQ(fg(screen, r.row, c), r.fg) << "column " << c;
      EXPECT_EQ(bg(screen, r.row, c), r.bg) << "column " << c;
    }
  }
  // Only the banner's own characters are blue; the rest of row 1 stays as cleared.
  EXPECT_EQ(bg(screen, 1, 54), 0);
  EXPECT_EQ(cols(screen, 1, 54, 80), std::string(27, ' '));
  // Visible text starts in column 19 of the key help and column 17 of the label.
  EXPECT_EQ(cols(screen, 2, 19, 27), "F1 = Freq");
  EXPECT_EQ(cols(screen, 23, 17, 41), "The Keyboard Selection is");
  // Nothing between the key help and the selection row.
  for (int r = 6; r <= 22; ++r) EXPECT_EQ(row(screen, r), std::string(80, ' ')) << "row " << r;
  EXPECT_EQ(row(screen, 24), std::string(80, ' '));
}

TEST_F(FrameTest, LeavesCursorOnRow24InGreen) {
  const ScreenModel& screen = draw("");
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_col(), 1);
  EXPECT_EQ(screen.fg(), 2);
  EXPECT_EQ(screen.bg(), 0);
}

// The selection is shown from column 53 as it is, blanks included; an empty one leaves
// the row ending after the label.
TEST_F(FrameTest, SelectionFollowsTheLabel) {
  struct Case {
    std::string selection;
    std::string columns_53_to_80;
  };
  const Case cases[] = {
      {"", std::string(28, ' ')},
      {"Mhz", "Mhz" + std::string(25, ' ')},
      {" RESET ", " RESET " + std::string(21, ' ')},
      {"Decrease Coax Length", "Decrease Coax Length" + std::string(8, ' ')},
      {std::string(28, 'x'), std::string(28, 'x')},  // exactly fills the row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("selection \"" + c.selection + "\"");
    const ScreenModel& screen = draw(c.selection);
    EXPECT_EQ(cols(screen, 23, 5, 52), label);
    EXPECT_EQ(cols(screen, 23, 53, 80), c.columns_53_to_80);
    EXPECT_EQ(cols(screen, 1, 1, 53), banner);
  }
}

// A selection longer than the 28 columns left is written from row 24, and its newline
// scrolls the whole text window up: the banner is lost and every frame row stands higher.
TEST_F(FrameTest, LongSelectionScrollsTheWindow) {
  const std::string twenty_nine(29, 'y');
  const ScreenModel& screen = draw(twenty_nine);
  EXPECT_EQ(cols(screen, 1, 5, 65), help_2);
  EXPECT_EQ(cols(screen, 4, 5, 66), help_5);
  EXPECT_EQ(cols(screen, 22, 5, 52), label);
  EXPECT_EQ(cols(screen, 22, 53, 80), std::string(28, ' '));
  EXPECT_EQ(row(screen, 23), twenty_nine + std::string(51, ' '));
  EXPECT_EQ(row(screen, 24), std::string(80, ' '));

  // Each further 80 characters scroll one row more.
  const std::string longer = std::string(80, 'a') + std::string(29, 'b');
  const ScreenModel& again = draw(longer);
  EXPECT_EQ(cols(again, 1, 5, 65), help_3);
  EXPECT_EQ(cols(again, 21, 5, 52), label);
  EXPECT_EQ(row(again, 22), std::string(80, 'a'));
  EXPECT_EQ(row(again, 23), std::string(29, 'b') + std::string(51, ' '));
}

// Each pass starts from a cleared screen, also after a pass that scrolled or drew panels
// in other colours.
TEST_F(FrameTest, RedrawClearsWhatThePreviousPassLeft) {
  draw(std::string(40, 'z'));
  console.set_colour(12, 0, 0);
  console.locate(15, 1);
  console.print_text("left over from a panel", LineEnd::newline);
  const ScreenModel& screen = draw("UP");
  EXPECT_EQ(cols(screen, 1, 1, 53), banner);
  EXPECT_EQ(row(screen, 15), std::string(80, ' '));
  EXPECT_EQ(row(screen, 24), std::string(80, ' '));
  EXPECT_EQ(cols(screen, 23, 53, 55), "UP ");
}

}  // namespace
}  // namespace durvo
