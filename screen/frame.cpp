// The fixed frame of every pass: banner, key help and the keyboard-selection row, drawn on
// a freshly cleared screen. The panels and the command line fill in the rest.
#include "screen/frame.h"

#include <string>
#include <string_view>

#include "console/colours.h"

namespace durvo {

namespace {

// One text of the frame. `row` 0 means "right after the previous text".
struct FrameText {
  int fg;
  int bg;
  int row;
  int col;
  std::string_view text;
  LineEnd end;
};

// In drawing order. The key-help texts start with 14 blanks, so their first visible
// character stands in column 19; the label of row 23 ends with 11 blanks, so the selection
// that follows it begins in column 53.
constexpr FrameText frame_texts[] = {
    {14, 1, 1, 1, "      DURVO calculator. Version 1.0   DURVO1.EXE     ", LineEnd::newline},
    {14, 1, 2, 1, "", LineEnd::newline},
    {15, 0, 2, 5, "              F1 = Freq      F2 = W/Lngth      F3 = Reset    ",
     LineEnd::newline},
    {15, 0, 3, 5, "              F4 = Hz        F5 = Khz          F6 = Mhz      ",
     LineEnd::newline},
    {15, 0, 4, 5, "              F7 = Ghz       F8 = Metres       F9 = MilliMetres ",
     LineEnd::newline},
    {15, 0, 5, 5, "              F10 = Quit     F11 = Coax Down   F12 = Coax Up  ", LineEnd::stay},
    {15, 0, 0, 0, "", LineEnd::newline},
    {2, 0, 23, 5, "            The Keyboard Selection is           ", LineEnd::stay},
};

constexpr int selection_row = 23;
constexpr int selection_col = 53;

}  // namespace

void draw_status(Console& console, std::string_view status) {
  std::string cells(status.substr(0, status_width));
  cells.resize(status_width, ' ');
  console.screen().put_text_at(status_row, status_col, cells, colour::light_grey, colour::black);
}

void draw_main_frame(const CalcState& state, Console& console, std::string_view status) {
  console.clear_screen();
  int fg = -1;
  int bg = -1;
  for (const FrameText& t : frame_texts) {
    // Right after the banner, before anything can scroll it away.
    if (&t == &frame_texts[1] && !status.empty()) draw_status(console, status);
    if (t.fg != fg || t.bg != bg) {
      console.set_colour(t.fg, t.bg, 0);
      fg = t.fg;
      bg = t.bg;
    }
    if (t.row != 0) console.locate(t.row, t.col);
    console.print_text(t.text, t.end);
  }
  // The selection follows the label in the label's colours. A selection longer than the 28
  // columns left on the row is moved to row 24 by the fit rule, and its newline then scrolls
  // the text window up. The string itself is passed: a trap handler run at the print's step
  // boundary replaces it, and the print writes the phrase.
  console.locate(selection_row, selection_col);
  console.print_text(state.keyboard_selection, LineEnd::newline);
}

}  // namespace durvo
