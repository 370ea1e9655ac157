// The console's number operations against a scripted terminal: the number prompt (what is
// accepted, the rows after a refused line, scrolling, function keys and traps), the two
// print operations, and the item readers that stop the run.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/console_numbers.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/screen_text.h"

namespace durvo {
namespace {

using testing::cols;
using testing::FakeTerminal;
using testing::row;
using us = std::chrono::microseconds;

constexpr std::string_view prompt = " Frequency value please = ";

std::string padded(std::string_view text) {
  std::string r(text);
  r.resize(80, ' ');
  return r;
}

class ReadNumberTest : public ::testing::Test {
 protected:
  const ScreenModel& screen() const { return console.screen(); }
  void cursor_at(int r, int c) const {
    EXPECT_EQ(screen().cursor_row(), r);
    EXPECT_EQ(screen().cursor_col(), c);
  }
  // Something on every row from 7 down, so that a row the prompt leaves alone shows it.
  void fill_rows_below_prompt() {
    for (int r = 7; r <= 24; ++r) {
      console.locate(r, 1);
      console.print_text("row " + std::to_string(r), LineEnd::stay);
    }
    console.locate(6, 22);
  }

  FakeTerminal term;
  Console console{term};
};

TEST_F(ReadNumberTest, AcceptedLines) {
  struct Case {
    const char* line;
    float value;
  };
  const Case cases[] = {
      {"14.2", 14.2f}, {"", 0},      {"   ", 0},      {"-", 0},      {".5", 0.5f},
      {"-.5", -0.5f},  {"+7", 7},    {"1 000", 1000}, {"1e3", 1000}, {"12E", 12},
      {"E5", 0},       {"1E-50", 0}, {"12!", 12},     {"12%", 12},   {"&H1F", 31},
      {"&HFFFF", -1},  {"&17", 15},  {"&", 0},        {" 7 ", 7},    {"2.5D-3", 0.0025f},
  };
  for (const Case& c : cases) {
    console.locate(6, 22);
    term.type(std::string(c.line) + "\r");
    EXPECT_EQ(read_number(console, prompt), c.value) << '[' << c.line << ']';
    cursor_at(7, 1);
    EXPECT_EQ(cols(screen(), 6, 22, 47), prompt);
  }
}

TEST_F(ReadNumberTest, RefusedLineLeavesTheRowBelowThenRedoThenPrompt) {
  const char* refused[] = {"abc", "1,000", "12.5.3", "12abc", "5,", "1 2 3 x"};
  for (const char* line : refused) {
    console.clear_screen();
    fill_rows_below_prompt();
    term.type(std::string(line) + "\r").type("14.2\r");
    EXPECT_EQ(read_number(console, prompt), 14.2f) << line;
    EXPECT_EQ(row(screen(), 6), padded(std::string(21, ' ') + std::string(prompt) + line));
    EXPECT_EQ(row(screen(), 7), padded("row 7"));
    EXPECT_EQ(row(screen(), 8), padded("Redo from start"));
    EXPECT_EQ(row(screen(), 9), padded(std::string(prompt) + "14.2"));
    EXPECT_EQ(row(screen(), 10), padded("row 10"));
    cursor_at(10, 1);
  }
}

TEST_F(ReadNumberTest, OverflowAndTypeMismatchTakeTheRowOfRedo) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"1E39", "Overflow"}, {"12.5%", "Type mismatch"}, {"40000%", "Type mismatch"}};
  for (const Case& c : cases) {
    console.clear_screen();
    fill_rows_below_prompt();
    term.type(std::string(c.line) + "\r").type("3\r");
    EXPECT_EQ(read_number(console, prompt), 3.0f);
    EXPECT_EQ(row(screen(), 7), padded("row 7"));
    EXPECT_EQ(row(screen(), 8), padded(c.message));
    EXPECT_EQ(row(screen(), 9), padded("Redo from start"));
    EXPECT_EQ(row(screen(), 10), padded(std::string(prompt) + "3"));
    cursor_at(11, 1);
  }
}

TEST_F(ReadNumberTest, ValueRefusedByTheCallerIsAnsweredAsOverflow) {
  console.locate(6, 22);
  term.type("500\r").type("50\r");
  float v = read_number(console, prompt, [](float x) { return x <= 100; });
  EXPECT_EQ(v, 50.0f);
  EXPECT_EQ(row(screen(), 8), padded("Overflow"));
  EXPECT_EQ(row(screen(), 9), padded("Redo from start"));
  EXPECT_EQ(row(screen(), 10), padded(std::string(prompt) + "50"));
}

TEST_F(ReadNumberTest, RefusalsAtTheFootOfTheWindowScroll) {
  fill_rows_below_prompt();
  console.locate(23, 1);
  console.print_text("           ", LineEnd::stay);  // clear the start of row 23
  console.locate(23, 1);
  term.type("abc\r").type("1E39\r").type("5\r");
  EXPECT_EQ(read_number(console, prompt), 5.0f);
  // Every line end from row 24 scrolled the window up by one row: seven of them.
  EXPECT_EQ(row(screen(), 16), padded(std::string(prompt) + "abc"));
  EXPECT_EQ(row(screen(), 17), padded("row 24"));  // the row below the typed line, untouched
  EXPECT_EQ(row(screen(), 18), padded("Redo from start"));
  EXPECT_EQ(row(screen(), 19), padded(std::string(prompt) + "1E39"));
  EXPECT_EQ(row(screen(), 20), padded(""));
  EXPECT_EQ(row(screen(), 21), padded("Overflow"));
  EXPECT_EQ(row(screen(), 22), padded("Redo from start"));
  EXPECT_EQ(row(screen(), 23), padded(std::string(prompt) + "5"));
  EXPECT_EQ(row(screen(), 24), padded(""));
  cursor_at(24, 1);
}

TEST_F(ReadNumberTest, FunctionKeysAreDeliveredAsTyped) {
  console.set_soft_key(1, "Freq\r");
  console.set_soft_key(5, "12\r");
  console.locate(6, 22);
  term.fn(1).fn(5);
  EXPECT_EQ(read_number(console, prompt), 12.0f);
  EXPECT_EQ(row(screen(), 6), padded(std::string(21, ' ') + std::string(prompt) + "Freq"));
  EXPECT_EQ(row(screen(), 8), padded("Redo from start"));
  EXPECT_EQ(row(screen(), 9), padded(std::string(prompt) + "12"));
}

TEST_F(ReadNumberTest, TrapPressedMeanwhileRunsOnceRightAfterTheValueIsAccepted) {
  int runs = 0;
  int row_when_run = 0;
  console.trap_key(TrapKey::keypad_left, [&] {
    ++runs;
    row_when_run = screen().cursor_row();
  });
  console.locate(6, 22);
  const Key left = Key::of(KeyKind::keypad_left);
  // The keys come while the prompt waits, not before read_number begins.
  term.type("ab", us(1000)).key(left, us(1000)).type("c\r").key(left, us(1000)).type("4\r");
  EXPECT_EQ(read_number(console, prompt), 4.0f);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(row_when_run, 10);  // after the accepted line, not after the refused one
  EXPECT_EQ(row(screen(), 6), padded(std::string(21, ' ') + std::string(prompt) + "abc"));
  EXPECT_EQ(row(screen(), 9), padded(std::string(prompt) + "4"));
}

// ---------------------------------------------------------------------------------------
// print_number and print_picture

TEST_F(ReadNumberTest, FreeFormMovesToTheNextRowOnlyWhenItDoesNotFit) {
  struct Case {
    int col;
    float value;  // text length in the comment
    int row;      // where the text starts
    int start;
  };
  const Case cases[] = {
      {75, 12.5f, 5, 75},          // " 12.5 ": 6, fills columns 75 to 80
      {75, 123.5f, 6, 1},          // " 123.5 ": 7, does not fit in 6
      {1, -2.997924e-8f, 5, 1},    // "-2.997924E-08 ": 14, from column 1 never moves
      {67, -2.997924e-8f, 5, 67},  // 14 in the 14 columns left
      {68, -2.997924e-8f, 6, 1},
  };
  for (const Case& c : cases) {
    console.clear_screen();
    console.locate(5, c.col);
    print_number(console, c.value, LineEnd::stay);
    std::string text = format_free(c.value);
    EXPECT_EQ(cols(screen(), c.row, c.start, c.start + static_cast<int>(text.size()) - 1), text)
        << c.col << " " << text;
    int after = c.start + static_cast<int>(text.size());
    if (after <= 80) cursor_at(c.row, after);
  }
}

TEST_F(ReadNumberTest, FreeFormTrailingBlankSeparatesTheNextText) {
  console.locate(3, 10);
  console.print_text("XXXXXXXXXX", LineEnd::stay);
  console.locate(3, 10);
  print_number(console, 0.405f, LineEnd::stay);
  console.print_text("in", LineEnd::stay);
  EXPECT_EQ(cols(screen(), 3, 10, 17), " .405 in");
  print_number(console, 1, LineEnd::newline);
  cursor_at(4, 1);
}

TEST_F(ReadNumberTest, PictureIsWrittenWhereTheCursorStands) {
  console.locate(5, 75);
  print_picture(console, 1234567.8f, NumberPicture::parse("##########,.##"), LineEnd::stay);
  EXPECT_EQ(cols(screen(), 5, 75, 80), "  1,23");  // no fit rule: it wraps
  EXPECT_EQ(cols(screen(), 6, 1, 8), "4,567.75");
  cursor_at(6, 9);
  console.locate(8, 30);
  print_picture(console, -0.125f, NumberPicture::parse("###.###"), LineEnd::newline);
  EXPECT_EQ(cols(screen(), 8, 30, 36), " -0.125");
  cursor_at(9, 1);
}

// A printer's number is read after its step boundary: the value a handler run there
// gives it is the one written.
TEST(NumberPrinters, WriteTheValueTheHandlerAtTheirBoundaryLeft) {
  struct Case {
    const char* what;
    void (*print)(Console&, const float&);
    std::string shown;
  };
  const Case cases[] = {
      {"print_number", [](Console& c, const float& v) { print_number(c, v, LineEnd::stay); },
       " 2.5 "},
      {"print_picture",
       [](Console& c, const float& v) {
         print_picture(c, v, NumberPicture::parse("##.#"), LineEnd::stay);
       },
       " 2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::KeyAtBoundaryTerminal terminal(1);  // the printer's own boundary
    Console console(terminal);
    float value = 1;
    console.trap_key(TrapKey::keypad_right, [&] { value = 2.5f; });
    console.locate(3, 1);
    terminal.boundaries = 0;
    c.print(console, value);
    ASSERT_TRUE(terminal.pressed);
    EXPECT_EQ(cols(console.screen(), 3, 1, static_cast<int>(c.shown.size())), c.shown);
  }
}

TEST(DataItemReaders, ABadItemEndsTheRunWithStatusOne) {
  DataCursor cursor("7,abc");
  EXPECT_EQ(read_data_number(cursor), 7.0f);
  try {
    read_data_number(cursor);
    FAIL() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status, failure_status);
    EXPECT_EQ(stop.message, "Syntax error");
  }
  EXPECT_EQ(read_data_text(cursor), "abc");
  try {
    read_data_text(cursor);
    FAIL() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status, failure_status);
    EXPECT_EQ(stop.message, "Out of DATA");
  }
}

}  // namespace
}  // namespace durvo
