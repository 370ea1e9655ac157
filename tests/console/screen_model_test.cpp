// The screen model's writing rules: the fit rule, wrapping, scrolling the text window, and
// the soft-key line on row 25.
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_text.h"

namespace durvo {
namespace {

using testing::bg;
using testing::cols;
using testing::fg;
using testing::row;

// Key k is at index k - 1. The closing carriage return is part of the text and shows as a left
// arrow when the label has room for it.
const char* const start_up_keys[12] = {"Freq\r",   "W/Lngth\r", "Reset\r", "Hz\r",
                                       "Khz\r",    "Mhz\r",     "Ghz\r",   "Metres\r",
                                       "MilliM\r", "Quit\r",    "DOWN\r",  "UP\r"};

// Puts a distinct letter in column 1 of every text row, so scrolling shows.
void mark_rows(ScreenModel& s) {
  // Row 1 gets A and row 24 gets X. The cursor is left behind the last mark, so a test must locate
  // again before it prints.
  for (int r = 1; r <= ScreenModel::text_rows; ++r) {
    s.locate(r, 1);
    s.print_text(std::string(1, static_cast<char>('A' + r - 1)), LineEnd::stay);
  }
}

// A run of 0 to 9 over and over, so a text that lands one cell off or loses a character does not
// compare equal.
std::string digits(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>('0' + i % 10);
  return out;
}

TEST(ScreenModel, StartsWhiteOnBlackAtTopLeft) {
  ScreenModel s;
  EXPECT_EQ(s.fg(), 7);
  EXPECT_EQ(s.bg(), 0);
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 1);
  s.print_text("ab", LineEnd::stay);
  EXPECT_EQ(cols(s, 1, 1, 3), "ab ");
  EXPECT_EQ(fg(s, 1, 1), 7);
  EXPECT_EQ(bg(s, 1, 1), 0);
}

// From column 53 there are 28 cells left, so 28 characters stay and 29 move as a whole to the next
// row. A text starting in column 1 has nothing to gain from moving and wraps instead: 85
// characters leave the cursor in column 6 of the next row. After filling column 80 the cursor
// stays there with the wrap pending, which is why a newline then goes down one row and not two.
TEST(ScreenModel, FitRuleEndsTheLineOnlyForTextsLongerThanTheRowLeft) {
  struct Case {
    int col;
    int length;
    LineEnd end;
    int text_row, text_col;  // where the text begins
    int cursor_row, cursor_col;
  };
  const Case cases[] = {
      {53, 28, LineEnd::stay, 10, 53, 10, 80},    // exactly fits: 53..80
      {53, 29, LineEnd::stay, 11, 1, 11, 30},     // one too many: moved whole
      {1, 85, LineEnd::stay, 10, 1, 11, 6},       // from column 1: never moved, wraps
      {80, 1, LineEnd::stay, 10, 80, 10, 80},     // the last column
      {80, 2, LineEnd::stay, 11, 1, 11, 3},       //
      {53, 28, LineEnd::newline, 10, 53, 11, 1},  // a full row then newline: one row down
      {40, 0, LineEnd::newline, 10, 40, 11, 1},   // empty text only moves the cursor
      {40, 0, LineEnd::stay, 10, 40, 10, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("col " + std::to_string(c.col) + " length " + std::to_string(c.length));
    ScreenModel s;
    s.locate(10, c.col);
    std::string text = digits(c.length);
    s.print_text(text, c.end);
    // Follows the cells the text should fill, wrapping after column 80 by itself instead of asking
    // the model's cursor.
    int r = c.text_row, col = c.text_col;
    for (char ch : text) {
      ASSERT_EQ(s.at(r, col).ch, static_cast<char32_t>(ch)) << r << "," << col;
      if (++col > ScreenModel::cols) {
        col = 1;
        ++r;
      }
    }
    // A text that was moved must leave nothing behind on the row it started from.
    if (c.text_row == 11) {
      EXPECT_EQ(row(s, 10), std::string(80, ' '));
    }
    EXPECT_EQ(s.cursor_row(), c.cursor_row);
    EXPECT_EQ(s.cursor_col(), c.cursor_col);
  }
}

// Columns 75 to 80 take six characters and the other two go on in the next row; print_text would
// have moved all eight.
TEST(ScreenModel, WriteTextHasNoFitRule) {
  ScreenModel s;
  s.locate(10, 75);
  s.write_text("abcdefgh", LineEnd::stay);
  EXPECT_EQ(cols(s, 10, 75, 80), "abcdef");
  EXPECT_EQ(cols(s, 11, 1, 3), "gh ");
}

TEST(ScreenModel, ThirtyCharactersFromRow23Column53MoveToRow24AndScroll) {
  ScreenModel s;
  mark_rows(s);
  s.locate(23, 53);
  // Thirty characters do not fit the 28 cells left, so row 23 keeps only its W. The digits
  // overwrite the X on row 24, and the scroll then carries both rows up by one.
  s.print_text(digits(30), LineEnd::newline);
  // Ended first, written on row 24, and its newline scrolled the window up one row.
  EXPECT_EQ(row(s, 1)[0], 'B');
  EXPECT_EQ(row(s, 22), "W" + std::string(79, ' '));
  EXPECT_EQ(row(s, 23), digits(30) + std::string(50, ' '));
  EXPECT_EQ(row(s, 24), std::string(80, ' '));
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 1);
}

TEST(ScreenModel, TwentyEightCharactersFromRow23Column53FillTheRow) {
  ScreenModel s;
  mark_rows(s);
  s.locate(23, 53);
  // One row down from the pending wrap is row 24, so nothing scrolls and the A stays on row 1.
  // Counting the wrap and the newline separately would scroll here.
  s.print_text(digits(28), LineEnd::newline);
  EXPECT_EQ(row(s, 1)[0], 'A');
  EXPECT_EQ(cols(s, 23, 53, 80), digits(28));
  EXPECT_EQ(row(s, 24)[0], 'X');
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 1);
}

TEST(ScreenModel, NewlineOnRow24ScrollsTheWindowAndLeavesTheSoftKeyLine) {
  ScreenModel s;
  for (int k = 1; k <= 12; ++k) s.set_soft_key(k, start_up_keys[k - 1]);
  s.show_soft_key_line(true);
  // Taken before the scroll, to show afterwards that row 25 is outside the window that moves.
  std::string keys = row(s, 25);
  mark_rows(s);
  s.set_colour(14, 1);
  s.locate(24, 10);
  s.print_text("x", LineEnd::newline);
  // Each row now shows the letter of the row below it, so row 1 has B.
  for (int r = 1; r <= 22; ++r) EXPECT_EQ(row(s, r)[0], 'A' + r) << r;
  EXPECT_EQ(cols(s, 23, 1, 10), "X        x");
  EXPECT_EQ(row(s, 24), std::string(80, ' '));
  // The row that scrolls in is blank in the background current at that moment, not in that of the
  // rows above.
  for (int c = 1; c <= 80; ++c) ASSERT_EQ(bg(s, 24, c), 1) << c;
  EXPECT_EQ(row(s, 25), keys);
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 1);
}

TEST(ScreenModel, RunningPastColumn80OnRow24Scrolls) {
  ScreenModel s;
  mark_rows(s);
  s.locate(24, 1);
  s.print_text(std::string(80, 'y'), LineEnd::stay);
  // The row is full but nothing has moved yet.
  EXPECT_EQ(row(s, 1)[0], 'A');
  // This character carries out the pending wrap: the window scrolls first, then z goes to column 1
  // of row 24.
  s.print_text("z", LineEnd::stay);
  EXPECT_EQ(row(s, 1)[0], 'B');
  EXPECT_EQ(row(s, 23), std::string(80, 'y'));
  EXPECT_EQ(row(s, 24), "z" + std::string(79, ' '));
  EXPECT_EQ(s.cursor_col(), 2);
}

TEST(ScreenModel, ClearScreenUsesTheBackgroundAndRedrawsRow25) {
  ScreenModel s;
  s.set_soft_key(1, "Freq\r");
  s.show_soft_key_line(true);
  s.print_text("some text", LineEnd::newline);
  // Changed after the key line was drawn, so the checks on row 25 can tell a redraw from a row
  // left alone.
  s.set_colour(14, 3);
  s.locate(12, 30);
  s.clear_screen();
  for (int r = 1; r <= 24; ++r) {
    ASSERT_EQ(row(s, r), std::string(80, ' ')) << r;
    ASSERT_EQ(bg(s, r, 1), 3);
    ASSERT_EQ(bg(s, r, 80), 3);
  }
  // Redrawn in the colours now current: the key number takes them.
  EXPECT_EQ(cols(s, 25, 1, 8), "1Freq\u2190  ");
  EXPECT_EQ(fg(s, 25, 1), 14);
  EXPECT_EQ(bg(s, 25, 1), 3);
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 1);

  s.show_soft_key_line(false);
  s.clear_screen();
  EXPECT_EQ(row(s, 25), std::string(80, ' '));
}

// Ten fields of eight cells: the number in the current colours, the label in black on white, then
// one blank. Nine labels have six cells, so W/Lngth is cut and Metres loses its arrow; the
// two-digit 10 leaves its label five. Colour 12 sets the numbers apart from the labels.
TEST(ScreenModel, SoftKeyLineWithTheStartUpTexts) {
  ScreenModel s;
  for (int k = 1; k <= 12; ++k) s.set_soft_key(k, start_up_keys[k - 1]);
  s.set_colour(12, 0);
  s.show_soft_key_line(true);
  const char* const labels[10] = {"Freq\u2190 ", "W/Lngt",      "Reset\u2190", "Hz\u2190   ",
                                  "Khz\u2190  ", "Mhz\u2190  ", "Ghz\u2190  ", "Metres",
                                  "MilliM",      "Quit\u2190"};
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE("key " + std::to_string(k));
    int first = (k - 1) * 8 + 1;
    int number_width = k < 10 ? 1 : 2;
    int label_first = first + number_width;
    int last = first + 7;
    EXPECT_EQ(cols(s, 25, first, label_first - 1), std::to_string(k));
    EXPECT_EQ(cols(s, 25, label_first, last - 1), labels[k - 1]);
    EXPECT_EQ(cols(s, 25, last, last), " ");
    for (int c = first; c < label_first; ++c) {
      EXPECT_EQ(fg(s, 25, c), 12);
      EXPECT_EQ(bg(s, 25, c), 0);
    }
    for (int c = label_first; c < last; ++c) {
      EXPECT_EQ(fg(s, 25, c), 0) << c;
      EXPECT_EQ(bg(s, 25, c), 7) << c;
    }
    EXPECT_EQ(fg(s, 25, last), 12);
    EXPECT_EQ(bg(s, 25, last), 0);
  }
}

TEST(ScreenModel, SoftKeyAtNamesTheKeyWhoseNumberOrLabelACellShows) {
  ScreenModel s;
  for (int k = 1; k <= 12; ++k) s.set_soft_key(k, start_up_keys[k - 1]);
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(s.soft_key_at(25, c), 0) << "line off, column " << c;
  s.show_soft_key_line(true);
  for (int c = 1; c <= 80; ++c) {
    // Columns 1 to 7 belong to key 1, column 8 to none, and column 9 starts key 2.
    int want = c % 8 == 0 ? 0 : (c - 1) / 8 + 1;  // the blank after each field is no key's
    EXPECT_EQ(s.soft_key_at(25, c), want) << "column " << c;
  }
  EXPECT_EQ(s.soft_key_at(24, 2), 0);
  EXPECT_EQ(s.soft_key_at(26, 2), 0);
  EXPECT_EQ(s.soft_key_at(25, 0), 0);
  EXPECT_EQ(s.soft_key_at(25, 81), 0);
  // Key 3 has its number in column 17 and its label from column 18. Without a text even the number
  // no longer answers for the key.
  s.set_soft_key(3, "");  // its label field is blank now
  EXPECT_EQ(s.soft_key_at(25, 19), 0);
  EXPECT_EQ(s.soft_key_at(25, 17), 0);
}

// True when the text stands on that row and covers the given cell. The ten characters fill columns
// 25 to 34, so both ends count and the cells beside them do not. Places off the screen and an
// empty text give false.
TEST(ScreenModel, ShowsTextAtLooksAtTheCellsAroundTheOne) {
  ScreenModel s;
  s.locate(19, 25);
  s.print_text(" num key 6", LineEnd::stay);
  struct Case {
    int row, col;
    std::string_view text;
    bool shown;
  };
  const Case cases[] = {
      {19, 25, " num key 6", true},  {19, 34, " num key 6", true},
      {19, 30, " num key 6", true},  {19, 24, " num key 6", false},
      {19, 35, " num key 6", false}, {20, 30, " num key 6", false},
      {19, 30, " num key 4", false}, {19, 30, " num key 6 +", false},
      {19, 1, "  ", true},  // blanks are text too
      {19, 80, " num", false},       {0, 30, " num", false},
      {19, 30, "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.shows_text_at(c.row, c.col, c.text), c.shown)
        << c.row << "," << c.col << " [" << c.text << "]";
  }
}

TEST(ScreenModel, SoftKeysAreCutTo15AndRedrawnWhileTheLineIsOn) {
  ScreenModel s;
  s.set_soft_key(3, "abcdefghijklmnopqrstu");
  EXPECT_EQ(s.soft_key(3), "abcdefghijklmno");
  EXPECT_EQ(row(s, 25), std::string(80, ' '));  // line still off

  s.show_soft_key_line(true);
  // Fifteen characters are stored but the label still shows only six of them.
  EXPECT_EQ(cols(s, 25, 17, 24), "3abcdef ");
  // A key without text: a blank field in the current colours.
  EXPECT_EQ(cols(s, 25, 1, 8), "1       ");
  EXPECT_EQ(bg(s, 25, 2), 0);

  s.set_soft_key(1, "Hi");
  EXPECT_EQ(cols(s, 25, 1, 8), "1Hi     ");
  // The label colour fills the whole field, also past the end of a short text.
  EXPECT_EQ(bg(s, 25, 7), 7);
  s.set_soft_key(11, "DOWN\r");  // F11 and F12 have no label
  EXPECT_EQ(cols(s, 25, 73, 80), "10      ");

  s.show_soft_key_line(false);
  EXPECT_EQ(row(s, 25), std::string(80, ' '));
  EXPECT_EQ(bg(s, 25, 2), 0);
}

TEST(ScreenModel, ShowingTheSoftKeyLineLeavesTheCursor) {
  ScreenModel s;
  s.set_soft_key(1, "Freq\r");
  s.locate(7, 9);
  s.show_soft_key_line(true);
  EXPECT_EQ(s.cursor_row(), 7);
  EXPECT_EQ(s.cursor_col(), 9);
}

TEST(ScreenModel, OnlyPrintableCharactersReachTheCells) {
  ScreenModel s;
  // The literal is split because a hex escape takes in the hex digits that follow it: c, d and e
  // would become part of the character before. A tab gives a single blank, other control bytes and
  // the stray 0xff a question mark, and the two-byte micro sign one cell.
  s.print_text(
      "a\tb\x01"
      "c\x7f"
      "d\xff"
      "e\xc2\xb5m",
      LineEnd::stay);
  EXPECT_EQ(cols(s, 1, 1, 10), "a b?c?d?e\u00b5");
  EXPECT_EQ(s.at(1, 11).ch, U'm');
}

// One '?' for each ill-formed start (the byte that broke it is read again) and for an
// unfinished character at the end.
TEST(ScreenModel, BrokenUtf8ShowsAQuestionMarkPerBrokenStart) {
  // E2 82 is one broken start, and the bracket that ends it is still shown. C0 can start nothing
  // and AF is a lone continuation byte, so they give two marks. C2 85 is well formed but a control
  // character, and F0 9F 98 lacks its last byte.
  ScreenModel s;
  s.print_text(
      "a\xe2\x82(b\xc0\xaf"
      "c\xc2\x85"
      "d\xf0\x9f\x98",
      LineEnd::stay);
  EXPECT_EQ(cols(s, 1, 1, 11), "a?(b??c?d? ");
}

TEST(ScreenModel, EraseBackCrossesAWrappedRow) {
  ScreenModel s;
  s.locate(5, 79);
  s.print_text("ab", LineEnd::stay);  // fills 79, 80; the wrap is still to come
  s.erase_back();
  EXPECT_EQ(cols(s, 5, 79, 80), "a ");
  EXPECT_EQ(s.cursor_col(), 80);
  // With write_text the b fills column 80 and the c wraps; print_text would move both to row 6.
  // The two erasures then have to step back from column 1 of row 6 to column 80 of row 5.
  s.write_text("bc", LineEnd::stay);
  EXPECT_EQ(cols(s, 6, 1, 1), "c");
  s.erase_back();
  s.erase_back();
  EXPECT_EQ(cols(s, 5, 79, 80), "a ");
  EXPECT_EQ(row(s, 6), std::string(80, ' '));
  EXPECT_EQ(s.cursor_row(), 5);
  EXPECT_EQ(s.cursor_col(), 80);
}

}  // namespace
}  // namespace durvo
