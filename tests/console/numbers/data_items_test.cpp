// Items of the built-in text: numbers and texts, line crossing, and the stops.
#include <gtest/gtest.h>

#include <string>

#include "console/numbers/data_items.h"

namespace durvo {
namespace {

// One cursor walks the whole text, and each expectation consumes one item, so adding, dropping or
// reordering a line below shifts all that follow it.
TEST(DataItem, NumbersAndTextsInOrderAcrossLines) {
  const std::string text =
      " 0.420, **   RG-6 (Belden 1152A)   **  ,  \"quoted, text\"  , plain\n"
      "-\t,-,  ,\n"
      "\"unclosed, to the end\n"
      "  &H1F , 1 000,   tab\t  \n"
      "\n"
      "last";
  DataCursor cursor(text);
  // The caller picks the kind for each item; the text itself carries none. The same "-" therefore
  // reads as 0 or as "-", depending on which lambda is called.
  auto number = [&] {
    DataItem item = parse_data_item(cursor, ItemKind::number);
    EXPECT_EQ(item.status, DataStatus::good);
    return item.number;
  };
  auto word = [&] {
    DataItem item = parse_data_item(cursor, ItemKind::text);
    EXPECT_EQ(item.status, DataStatus::good);
    return item.text;
  };
  EXPECT_EQ(number(), 0.42f);
  EXPECT_EQ(word(), "**   RG-6 (Belden 1152A)   **");
  EXPECT_EQ(word(), "quoted, text");
  EXPECT_EQ(word(), "plain");  // the end of the line stands for a comma
  EXPECT_EQ(number(), 0.0f);   // a lone "-" is 0 as a number ...
  EXPECT_EQ(word(), "-");      // ... and "-" as a text
  EXPECT_EQ(number(), 0.0f);   // an empty item
  EXPECT_EQ(word(), "");       // after the trailing comma
  EXPECT_EQ(word(), "unclosed, to the end");
  // &H marks hexadecimal: 1F is 1 * 16 + 15 = 31.
  EXPECT_EQ(number(), 31.0f);
  // The blank inside "1 000" is skipped and does not end the number.
  EXPECT_EQ(number(), 1000.0f);
  EXPECT_EQ(word(), "tab\t");  // only spaces are cut from the end
  EXPECT_EQ(word(), "");       // the empty line is one empty item
  // Reading the empty line must not look like the end of the text, for one more line follows.
  EXPECT_FALSE(cursor.at_end());
  EXPECT_EQ(word(), "last");
  EXPECT_TRUE(cursor.at_end());
  EXPECT_EQ(parse_data_item(cursor, ItemKind::number).status, DataStatus::out_of_data);
  // Asked again, and for the other kind, the exhausted cursor gives the same answer.
  EXPECT_EQ(parse_data_item(cursor, ItemKind::text).status, DataStatus::out_of_data);
}

// The final line feed adds no empty item after the 2, unlike the blank line in the middle of the
// text above, which counts as one.
TEST(DataItem, ATrailingLineFeedEndsTheLastLine) {
  DataCursor cursor("1,2\n");
  EXPECT_EQ(parse_data_item(cursor, ItemKind::number).number, 1.0f);
  EXPECT_EQ(parse_data_item(cursor, ItemKind::number).number, 2.0f);
  EXPECT_TRUE(cursor.at_end());
  // An empty text holds no item at all, rather than one empty item.
  EXPECT_TRUE(DataCursor("").at_end());
}

TEST(DataItem, MalformedItemsAreRefusedWithTheirMessage) {
  struct Case {
    const char* text;
    ItemKind kind;
    DataStatus status;
    const char* message;
  };
  // Some rows work in pairs. After a closing quote, blanks and a comma are accepted but a further
  // word is not; "12 5" passes while "12abc" fails. 1E39 is well formed but beyond the largest
  // single, about 3.4E38, so it overflows, and a % suffix gives a type mismatch instead of a
  // syntax error.
  const Case cases[] = {
      {"12abc", ItemKind::number, DataStatus::syntax_error, "Syntax error"},
      {"12 5", ItemKind::number, DataStatus::good, ""},  // blanks inside a number
      {"12.5.3", ItemKind::number, DataStatus::syntax_error, "Syntax error"},
      {"RG-58", ItemKind::number, DataStatus::syntax_error, "Syntax error"},
      {"\"ab\" c", ItemKind::text, DataStatus::syntax_error, "Syntax error"},
      {"\"ab\"  ,", ItemKind::text, DataStatus::good, ""},
      {"1E39", ItemKind::number, DataStatus::overflow, "Overflow"},
      {"12.5%", ItemKind::number, DataStatus::type_mismatch, "Type mismatch"},
      {"", ItemKind::number, DataStatus::out_of_data, "Out of DATA"},
  };
  for (const auto& c : cases) {
    // A fresh cursor for each case, so a refused item can't affect the next one.
    DataCursor cursor(c.text);
    DataItem item = parse_data_item(cursor, c.kind);
    EXPECT_EQ(item.status, c.status) << c.text;
    EXPECT_EQ(message_of(item.status), c.message) << c.text;
  }
}

// The x is refused as a number and then read as a text, which works only if the refusal did not
// move the cursor. The 3 after it shows that the successful read did move on past the comma.
TEST(DataItem, RefusedItemLeavesTheCursorInPlace) {
  DataCursor cursor("1,x,3");
  ASSERT_EQ(parse_data_item(cursor, ItemKind::number).status, DataStatus::good);
  EXPECT_EQ(parse_data_item(cursor, ItemKind::number).status, DataStatus::syntax_error);
  EXPECT_EQ(parse_data_item(cursor, ItemKind::text).text, "x");
  EXPECT_EQ(parse_data_item(cursor, ItemKind::number).number, 3.0f);
}

}  // namespace
}  // namespace durvo
