// The main frame drawn into the screen model: its texts, where they stand, their colours,
// and what a long selection does to the rows.
#include "screen/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_terminal.h"
#include "tests/support/screen_text.h"

namespace durvo {
namespace {

using testing::bg;
using testing::cols;
using testing::fg;
using testing::layout;
using testing::row;

// The frame's rows as they stand on the screen: each visible text at its column.
const std::string banner_row = layout({{7, "DURVO calculator. Version 1.0   DURVO1.EXE"}});
const std::string help_rows[] = {
    layout({{19, "F1 = Freq      F2 = W/Lngth      F3 = Reset"}}),
    layout({{19, "F4 = Hz        F5 = Khz          F6 = Mhz"}}),
    layout({{19, "F7 = Ghz       F8 = Metres       F9 = MilliMetres"}}),
    layout({{19, "F10 = Quit     F11 = Coax Down   F12 = Coax Up"}}),
};
const std::string label_row = layout({{17, "The Keyboard Selection is"}});
constexpr int selection_col = 53;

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

// Every row of the frame as it stands, in its colours: the banner yellow on blue over its
// first 53 columns, the key help bright white, the label and the selection green, all else
// on black.
TEST_F(FrameTest, RowsStandAsPositionedInTheirColours) {
  const ScreenModel& screen = draw("Mhz");
  EXPECT_EQ(row(screen, 1), banner_row);
  for (int r = 2; r <= 5; ++r) EXPECT_EQ(row(screen, r), help_rows[r - 2]) << "row " << r;
  for (int r = 6; r <= 22; ++r) EXPECT_EQ(row(screen, r), layout({})) << "row " << r;
  EXPECT_EQ(row(screen, 23), layout({{17, "The Keyboard Selection is"}, {selection_col, "Mhz"}}));
  EXPECT_EQ(row(screen, 24), layout({}));

  for (int r = 1; r <= 24; ++r) {
    for (int c = 1; c <= 80; ++c) {
      SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
      const bool in_banner = r == 1 && c <= 53;
      EXPECT_EQ(bg(screen, r, c), in_banner ? 1 : 0);
      if (cols(screen, r, c, c) == " ") continue;
      const int want = r == 1 ? 14 : r <= 5 ? 15 : 2;
      EXPECT_EQ(fg(screen, r, c), want);
    }
  }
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
    EXPECT_EQ(cols(screen, 23, 1, selection_col - 1), label_row.substr(0, selection_col - 1));
    EXPECT_EQ(cols(screen, 23, selection_col, 80), c.columns_53_to_80);
    EXPECT_EQ(row(screen, 1), banner_row);
  }
}

// A selection longer than the 28 columns left is written from row 24, and its newline
// scrolls the whole text window up: the banner is lost and every frame row stands higher.
TEST_F(FrameTest, LongSelectionScrollsTheWindow) {
  const std::string twenty_nine(29, 'y');
  const ScreenModel& screen = draw(twenty_nine);
  EXPECT_EQ(row(screen, 1), help_rows[0]);
  EXPECT_EQ(row(screen, 4), help_rows[3]);
  EXPECT_EQ(row(screen, 22), label_row);
  EXPECT_EQ(row(screen, 23), twenty_nine + std::string(51, ' '));
  EXPECT_EQ(row(screen, 24), std::string(80, ' '));

  // Each further 80 characters scroll one row more.
  const std::string longer = std::string(80, 'a') + std::string(29, 'b');
  const ScreenModel& again = draw(longer);
  EXPECT_EQ(row(again, 1), help_rows[1]);
  EXPECT_EQ(row(again, 21), label_row);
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
  EXPECT_EQ(row(screen, 1), banner_row);
  EXPECT_EQ(row(screen, 15), std::string(80, ' '));
  EXPECT_EQ(row(screen, 24), std::string(80, ' '));
  EXPECT_EQ(cols(screen, 23, 53, 55), "UP ");
}

// The handler run at the print's boundary replaces the selection with its phrase, and the
// print writes the phrase. A typed line of 16 characters up to one shorter than the phrase
// sits in a buffer of its own size, which the phrase (20 characters, or 19 for the third
// trap's) outgrows: the print must read the string after the handler, not through a view
// of the buffer the string had at the call.
TEST(FrameTrap, SelectionIsWrittenAsTheHandlerAtItsBoundaryLeftIt) {
  struct Trap {
    TrapKey trap;
    Key key;
    std::string phrase;
  };
  const Trap traps[] = {
      {TrapKey::keypad_right, Key::of(KeyKind::keypad_right), "Increase Coax Length"},
      {TrapKey::keypad_down, Key::keypad_two(), "Specify Coax Length"},
  };
  // The frame's last step boundary is that of the print of the selection.
  testing::KeyAtBoundaryTerminal counting;
  Console dry_run(counting);
  draw_main_frame(CalcState{}, dry_run);
  for (const Trap& t : traps) {
    std::vector<std::string> typed = {"Mhz"};
    for (std::size_t n = 16; n < t.phrase.size(); ++n) typed.emplace_back(n, 'a');
    for (const std::string& line : typed) {
      SCOPED_TRACE("\"" + t.phrase + "\" over typed \"" + line + "\"");
      testing::KeyAtBoundaryTerminal terminal(counting.boundaries, t.key);
      Console console(terminal);
      CalcState state;
      console.trap_key(t.trap, [&] { state.keyboard_selection = t.phrase; });
      terminal.boundaries = 0;
      state.keyboard_selection = std::string(line.begin(), line.end());  // just its size

      draw_main_frame(state, console);
      ASSERT_TRUE(terminal.pressed);
      EXPECT_EQ(cols(console.screen(), 23, selection_col, 80),
                t.phrase + std::string(80 - selection_col + 1 - t.phrase.size(), ' '));
    }
  }
}

}  // namespace
}  // namespace durvo
