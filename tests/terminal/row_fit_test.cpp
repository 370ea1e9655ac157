// The rows a window of fewer than 25 rows shows: a table of screens whose choice is known,
// and random screens at every short height against the rule's promises.
#include "terminal/row_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace durvo {
namespace {

// A screen whose rows 1..24 all hold text, but those named blank (rows 1 to 9 hold one cell
// less than the rest: their number has one digit); soft keys on row 25.
ScreenModel screen_with_blank_rows(const std::vector<int>& blank) {
  ScreenModel s;
  for (int r = 1; r <= ScreenModel::text_rows; ++r)
    if (std::find(blank.begin(), blank.end(), r) == blank.end())
      s.put_text_at(r, 3, "row " + std::to_string(r) + " holds this much", 7, 0);
  s.set_soft_key(1, "Freq\r");
  s.show_soft_key_line(true);
  s.locate(23, 45);
  return s;
}

std::vector<int> left_out(const RowFit& fit) {
  std::vector<int> out;
  for (int r = 1; r <= ScreenModel::rows; ++r)
    if (std::find(fit.rows.begin(), fit.rows.begin() + fit.count, r) ==
        fit.rows.begin() + fit.count)
      out.push_back(r);
  return out;
}

TEST(RowFit, LeavesOutBlankRowsFromTheBottomUp) {
  // The calculator's screen after a frequency and a cable: blank rows 6, 9, 12, 14, 18, 24.
  const ScreenModel calculator = screen_with_blank_rows({6, 9, 12, 14, 18, 24});
  ScreenModel blank_command_line = screen_with_blank_rows({5, 23, 24});
  blank_command_line.show_soft_key_line(false);  // row 25 blank too
  blank_command_line.locate(23, 1);
  ScreenModel cursor_on_blank = screen_with_blank_rows({4, 10, 24});
  cursor_on_blank.locate(24, 1);
  ScreenModel on_blue = screen_with_blank_rows({7, 8, 24});
  on_blue.put_text_at(8, 1, std::string(80, ' '), 7, 1);  // blanks on blue hold every cell
  // Too few blank rows: then the rows holding least, the lowest of equals first.
  ScreenModel scrolled = screen_with_blank_rows({});
  scrolled.put_text_at(4, 1, std::string(80, ' '), 7, 0);
  scrolled.put_text_at(4, 1, "x", 7, 0);    // holds 1
  scrolled.put_text_at(16, 1, "xy", 7, 0);  // holds 2, as do rows 20 and 7
  scrolled.put_text_at(16, 3, std::string(78, ' '), 7, 0);
  scrolled.put_text_at(20, 1, "xy", 7, 0);
  scrolled.put_text_at(20, 3, std::string(78, ' '), 7, 0);
  scrolled.put_text_at(7, 1, "xy", 7, 0);
  scrolled.put_text_at(7, 3, std::string(78, ' '), 7, 0);

  struct Case {
    const char* what;
    const ScreenModel& screen;
    int window_rows;
    std::vector<int> left_out;
    int rows_needed;
  };
  const Case cases[] = {
      {"80x25", calculator, 25, {}, 19},
      {"taller", calculator, 60, {}, 19},
      {"80x24", calculator, 24, {24}, 19},
      {"80x23", calculator, 23, {18, 24}, 19},
      {"80x20", calculator, 20, {9, 12, 14, 18, 24}, 19},
      {"80x19", calculator, 19, {6, 9, 12, 14, 18, 24}, 19},
      {"fewer blank rows than the window lacks", calculator, 18, {6, 8, 9, 12, 14, 18, 24}, 19},
      {"never the command line or the soft keys", blank_command_line, 22, {5, 9, 24}, 23},
      {"never the cursor's row", cursor_on_blank, 23, {4, 10}, 23},
      {"a blank row on blue is not blank", on_blue, 23, {7, 24}, 23},
      {"the rows holding least", scrolled, 21, {4, 7, 16, 20}, 25},
      {"lowest first among equals", scrolled, 22, {4, 16, 20}, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RowFit fit = fit_rows(c.screen, c.window_rows);
    EXPECT_EQ(fit.count, std::min(c.window_rows, 25));
    EXPECT_EQ(left_out(fit), c.left_out);
    EXPECT_EQ(fit.rows_needed, c.rows_needed);
  }
  // A window of fewer rows than must be shown shows none.
  EXPECT_EQ(fit_rows(calculator, 1).count, 0);
  EXPECT_EQ(fit_rows(calculator, 2).count, 2) << "the command line and the soft keys";
  EXPECT_EQ(fit_rows(cursor_on_blank, 2).count, 0) << "and the cursor's row";
}

// Random screens, mostly of text with a random number of blank rows and rows holding a
// little, the cursor anywhere: each short height keeps the rule's promises.
TEST(RowFit, RandomScreensKeepTheRule) {
  std::mt19937 random(5);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int trial = 0; trial < 2000; ++trial) {
    ScreenModel s;
    for (int r = 1; r <= ScreenModel::text_rows; ++r) {
      int kind = pick(4);
      if (kind == 0) continue;  // blank
      int length = kind == 1 ? 1 + pick(3) : 1 + pick(80);
      s.put_text_at(r, 1 + pick(80 - length + 1),
                    std::string(static_cast<std::size_t>(length), 'x'), pick(16),
                    pick(3) == 0 ? pick(8) : 0);
    }
    if (pick(2)) {
      s.set_soft_key(1 + pick(10), "K\r");
      s.show_soft_key_line(true);
    }
    s.locate(1 + pick(24), 1 + pick(80));
    const int cursor = s.cursor_row();
    std::vector<int> eligible_blank;
    for (int r = 1; r <= 25; ++r)
      if (blank_row(s, r) && r != 23 && r != 25 && r != cursor) eligible_blank.push_back(r);
    auto held = [&s](int r) {
      int n = 0;
      for (int c = 1; c <= 80; ++c) n += s.at(r, c).ch != U' ' || s.at(r, c).bg != 0;
      return n;
    };
    for (int height = 20; height <= 24; ++height) {
      SCOPED_TRACE(::testing::Message() << "trial " << trial << ", " << height << " rows");
      RowFit fit = fit_rows(s, height);
      ASSERT_EQ(fit.count, height);
      EXPECT_EQ(fit.rows_needed, 25 - static_cast<int>(eligible_blank.size()));
      EXPECT_TRUE(std::is_sorted(fit.rows.begin(), fit.rows.begin() + fit.count));
      EXPECT_EQ(std::adjacent_find(fit.rows.begin(), fit.rows.begin() + fit.count),
                fit.rows.begin() + fit.count);
      EXPECT_EQ(fit.rows[static_cast<std::size_t>(height - 1)], 25) << "the soft keys last";
      std::vector<int> out = left_out(fit);
      ASSERT_EQ(static_cast<int>(out.size()), 25 - height);
      for (int r : out) {
        EXPECT_NE(r, 23);
        EXPECT_NE(r, cursor);
      }
      // Blank rows first: either every row left out is blank, or every blank row is.
      const bool all_blank =
          std::all_of(out.begin(), out.end(), [&](int r) { return blank_row(s, r); });
      const bool every_blank =
          std::all_of(eligible_blank.begin(), eligible_blank.end(),
                      [&](int r) { return std::find(out.begin(), out.end(), r) != out.end(); });
      EXPECT_TRUE(all_blank || every_blank);
      // No row shown that could go holds less than one left out.
      int most_left_out = 0;
      for (int r : out) most_left_out = std::max(most_left_out, held(r));
      for (int i = 0; i < fit.count; ++i) {
        int r = fit.rows[static_cast<std::size_t>(i)];
        if (r != 23 && r != 25 && r != cursor) {
          EXPECT_GE(held(r), most_left_out) << "row " << r;
        }
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace durvo
