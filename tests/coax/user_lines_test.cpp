// The user's lines file: good files in their forms, and every fault with its line.
#include "coax/user_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace durvo {
namespace {

const std::string header =
    "coax_name\tcoax_dielectric\tcoax_od_inches\tcoax_max_rms_volts\tcoax_zo_ohms\t"
    "coax_velocity_factor\tcoax_pf_per_foot\n";

// A row in the header's order.
std::string row(const std::string& name, const std::string& dielectric, const std::string& od,
                const std::string& volts, const std::string& zo, const std::string& vf,
                const std::string& pf) {
  return name + "\t" + dielectric + "\t" + od + "\t" + volts + "\t" + zo + "\t" + vf + "\t" + pf +
         "\n";
}
const std::string good_row =
    row("**   My RG-213   **", "PE", "0.405", "5000", "50", "0.66", "30.8");

TEST(UserLines, ReadsRowsInFileOrderWithTheNumbersAsSingles) {
  const UserLines read = read_user_lines("# my station's lines\n\n" + header + good_row + "   \n" +
                                             row("Ladder line", "-", "0", "0", "450", "0.91", "0"),
                                         "lines.tsv");
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.rows.size(), 2u);
  const CoaxEntry& first = read.rows[0];
  EXPECT_EQ(first.coax_name, "**   My RG-213   **");
  EXPECT_EQ(first.coax_dielectric, "PE");
  EXPECT_EQ(first.coax_od_inches, 0.405f);
  EXPECT_EQ(first.coax_max_rms_volts, 5000.0f);
  EXPECT_EQ(first.coax_zo_ohms, 50.0f);
  EXPECT_EQ(first.coax_velocity_factor, 0.66f);
  EXPECT_EQ(first.coax_pf_per_foot, 30.8f);
  EXPECT_EQ(read.rows[1].coax_name, "Ladder line");
  EXPECT_EQ(read.rows[1].coax_zo_ohms, 450.0f);
  EXPECT_EQ(read.rows[1].coax_velocity_factor, 0.91f);
}

TEST(UserLines, AcceptsTheFormsAFileMayTake) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t rows;
  };
  const Case cases[] = {
      {"an empty file", "", 0},
      {"only comments", "# nothing yet\n#\n", 0},
      {"a header and no rows", header, 0},
      {"no newline at the end", header + good_row.substr(0, good_row.size() - 1), 1},
      {"CR LF line ends",
       header.substr(0, header.size() - 1) + "\r\n" + good_row.substr(0, good_row.size() - 1) +
           "\r\n",
       1},
      {"a byte-order mark", "\xEF\xBB\xBF" + header + good_row, 1},
      {"columns in another order",
       "coax_pf_per_foot\tcoax_velocity_factor\tcoax_zo_ohms\tcoax_max_rms_volts\t"
       "coax_od_inches\tcoax_dielectric\tcoax_name\n30.8\t0.66\t50\t5000\t0.405\tPE\tRG-213\n",
       1},
      {"blanks around the header's names", " coax_name \t" + header.substr(10) + good_row, 1},
      {"a name of 36 characters", header + row(std::string(36, 'x'), "PE", "0", "0", "0", "1", "0"),
       1},
      {"a dielectric of 13 characters, and an empty one",
       header + row("a", "Air spaced PE", "0", "0", "0", "1", "0") +
           row("b", "", "0", "0", "0", "1", "0"),
       2},
      {"Greek, Latin and the ohm sign",
       header + row("Kabel \xCE\xA9 75 \xE2\x84\xA6 \xC3\xA9", "PE", "0", "0", "0", "1", "0"), 1},
      {"a velocity factor of exactly 1", header + row("a", "-", "0", "0", "0", "1.0", "0"), 1},
      {"the number syntax: exponent, D exponent, hex, type mark, lone sign",
       header + row("a", "-", "4E-1", "1D3", "&H32", "0.5!", "-"), 1},
      {"exactly 256 KiB", std::string(user_lines_max_bytes - 1, '#') + "\n", 0},
      {"exactly 1000 rows",
       [] {
         std::string text = header;
         for (int i = 0; i < 1000; ++i) text += good_row;
         return text;
       }(),
       1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UserLines read = read_user_lines(c.text, "f");
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.rows.size(), c.rows);
  }
}

TEST(UserLines, NumbersAreTheSinglesTheNumberSyntaxReads) {
  const UserLines read =
      read_user_lines(header + row("a", "-", "4E-1", "1D3", "&H32", "0.5!", "-0"), "f");
  ASSERT_EQ(read.error, "");
  const CoaxEntry& e = read.rows.at(0);
  EXPECT_EQ(e.coax_od_inches, 0.4f);
  EXPECT_EQ(e.coax_max_rms_volts, 1000.0f);
  EXPECT_EQ(e.coax_zo_ohms, 50.0f);
  EXPECT_EQ(e.coax_velocity_factor, 0.5f);
  EXPECT_EQ(e.coax_pf_per_foot, 0.0f);
  EXPECT_FALSE(std::signbit(e.coax_pf_per_foot)) << "-0 is held as 0";
}

TEST(UserLines, EveryFaultNamesItsLineAndNothingIsKept) {
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const std::string two = "# two lines before the header\n\n";  // the header is line 3
  const auto bad_row = [&](const std::string& r) { return two + header + good_row + r; };
  const Case cases[] = {
      {"an unknown column", "coax_name\tcolour\n",
       "my.tsv:1: the header names \"colour\", which is no column; the columns are coax_name, "
       "coax_dielectric, coax_od_inches, coax_max_rms_volts, coax_zo_ohms, coax_velocity_factor, "
       "coax_pf_per_foot"},
      {"rows without a header", two + good_row,
       "my.tsv:3: the header names \"**   My RG-213   **\", which is no column; the columns are "
       "coax_name, coax_dielectric, coax_od_inches, coax_max_rms_volts, coax_zo_ohms, "
       "coax_velocity_factor, coax_pf_per_foot"},
      {"a column twice", "coax_name\tcoax_zo_ohms\tcoax_name\n",
       "my.tsv:1: the header names coax_name twice"},
      {"a missing column",
       "coax_name\tcoax_dielectric\tcoax_od_inches\tcoax_max_rms_volts\tcoax_zo_ohms\t"
       "coax_velocity_factor\n",
       "my.tsv:1: the header lacks the column coax_pf_per_foot"},
      {"too few fields", bad_row("RG-1\tPE\t1\t2\t3\t0.5\n"),
       "my.tsv:5: 6 fields, where the header names 7 columns"},
      {"too many fields (a tab at the end)", bad_row(good_row.substr(0, good_row.size() - 1) + "\t\n"),
       "my.tsv:5: 8 fields, where the header names 7 columns"},
      {"an empty name", bad_row(row("", "PE", "0", "0", "0", "1", "0")),
       "my.tsv:5: coax_name is empty"},
      {"a name of blanks", bad_row(row("   ", "PE", "0", "0", "0", "1", "0")),
       "my.tsv:5: coax_name is only blanks"},
      {"a name of 37 characters", bad_row(row(std::string(37, 'x'), "PE", "0", "0", "0", "1", "0")),
       "my.tsv:5: coax_name has 37 characters, more than 36"},
      {"a wide character in the name", bad_row(row("RG \xE4\xB8\xAD", "PE", "0", "0", "0", "1", "0")),
       "my.tsv:5: coax_name holds U+4E2D, which is not a printable character one cell wide"},
      {"a combining mark in the name", bad_row(row("e\xCC\x81", "PE", "0", "0", "0", "1", "0")),
       "my.tsv:5: coax_name holds U+0301, which is not a printable character one cell wide"},
      {"a control character in the name", bad_row(row("RG\x1b[31m", "PE", "0", "0", "0", "1", "0")),
       "my.tsv:5: coax_name holds U+001B, which is not a printable character one cell wide"},
      {"a dielectric of 14 characters", bad_row(row("a", "Air spaced PEx", "0", "0", "0", "1", "0")),
       "my.tsv:5: coax_dielectric has 14 characters, more than 13"},
      {"not UTF-8", bad_row(row("Kabel \xE9", "PE", "0", "0", "0", "1", "0")),
       "my.tsv:5: the line is not UTF-8 text"},
      {"an overlong UTF-8 form", bad_row(row("\xC0\xAF", "PE", "0", "0", "0", "1", "0")),
       "my.tsv:5: the line is not UTF-8 text"},
      {"an empty number", bad_row(row("a", "PE", "", "0", "0", "1", "0")),
       "my.tsv:5: coax_od_inches is empty"},
      {"a word for a number", bad_row(row("a", "PE", "0", "0", "fifty", "1", "0")),
       "my.tsv:5: coax_zo_ohms \"fifty\" is not a number"},
      {"a decimal comma", bad_row(row("a", "PE", "0", "0", "0", "0,66", "0")),
       "my.tsv:5: coax_velocity_factor \"0,66\" is not a number"},
      {"a number and more", bad_row(row("a", "PE", "0", "0", "50 ohm", "1", "0")),
       "my.tsv:5: coax_zo_ohms \"50 ohm\" is not a number"},
      {"a type mark outside its rule", bad_row(row("a", "PE", "0", "1.5%", "0", "1", "0")),
       "my.tsv:5: coax_max_rms_volts \"1.5%\" is not a number"},
      {"beyond the single range", bad_row(row("a", "PE", "0", "0", "0", "1", "3.5E38")),
       "my.tsv:5: coax_pf_per_foot \"3.5E38\" is beyond the single-precision range"},
      {"a negative figure", bad_row(row("a", "PE", "-0.1", "0", "0", "1", "0")),
       "my.tsv:5: coax_od_inches \"-0.1\" is negative"},
      {"a velocity factor of 0", bad_row(row("a", "PE", "0", "0", "0", "0", "0")),
       "my.tsv:5: coax_velocity_factor \"0\" is not above 0 and at most 1"},
      {"a velocity factor that rounds to 0", bad_row(row("a", "PE", "0", "0", "0", "1E-50", "0")),
       "my.tsv:5: coax_velocity_factor \"1E-50\" is not above 0 and at most 1"},
      {"a velocity factor above 1", bad_row(row("a", "PE", "0", "0", "0", "1.001", "0")),
       "my.tsv:5: coax_velocity_factor \"1.001\" is not above 0 and at most 1"},
      {"a control sequence in a number",
       bad_row(row("a", "PE", "0\x1b]0;title\x07", "0", "0", "1", "0")),
       "my.tsv:5: coax_od_inches \"0U+001B]0;titleU+0007\" is not a number"},
      {"C1 and a bidirectional override in a number",
       bad_row(row("a", "PE", "0\xc2\x9b" "2J\xe2\x80\xae", "0", "0", "1", "0")),
       "my.tsv:5: coax_od_inches \"0U+009B2JU+202E\" is not a number"},
      {"a number of 200,000 digits, cut short",
       bad_row(row("a", "PE", "1" + std::string(200000, '0'), "0", "0", "1", "0")),
       "my.tsv:5: coax_od_inches \"1" + std::string(39, '0') +
           "...\" is beyond the single-precision range"},
      {"a control sequence as a column name", "coax_name\t\x1b[2J\n",
       "my.tsv:1: the header names \"U+001B[2J\", which is no column; the columns are "
       "coax_name, coax_dielectric, coax_od_inches, coax_max_rms_volts, coax_zo_ohms, "
       "coax_velocity_factor, coax_pf_per_foot"},
      {"a long column name, cut short", "coax_name\t" + std::string(100, 'c') + "\n",
       "my.tsv:1: the header names \"" + std::string(21, 'c') +
           "...\", which is no column; the columns are "
           "coax_name, coax_dielectric, coax_od_inches, coax_max_rms_volts, coax_zo_ohms, "
           "coax_velocity_factor, coax_pf_per_foot"},
      {"lines that end in CR alone", "# my lines\r" + header + good_row,
       "my.tsv:1: the line holds a CR that ends no line (lines end in LF or CR LF)"},
      {"1001 rows",
       [&] {
         std::string text = header;
         for (int i = 0; i < 1001; ++i) text += good_row;
         return text;
       }(),
       "my.tsv:1002: more than 1000 rows"},
      {"more than 256 KiB: line 1 holds the first 256 KiB", std::string(user_lines_max_bytes - 1, '#') + "\n#\n",
       "my.tsv:2: the file is larger than 256 KiB"},
      {"the first fault wins", bad_row(row("", "PE", "x", "0", "0", "1", "0")),
       "my.tsv:5: coax_name is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UserLines read = read_user_lines(c.text, "my.tsv");
    EXPECT_EQ(read.error, c.error);
    EXPECT_TRUE(read.rows.empty());
  }
}

// The file name before ":LINE:" is escaped but never cut.
TEST(UserLines, TheFileNameIsEscapedButWhole) {
  const std::string long_name = std::string(300, 'd') + "/lines.tsv";
  EXPECT_EQ(read_user_lines("colour\n", long_name).error.substr(0, long_name.size() + 3),
            long_name + ":1:");
  EXPECT_EQ(read_user_lines("colour\n", "my\x1b]0;t\x07\xff.tsv").error.substr(0, 27),
            "myU+001B]0;tU+0007\\xFF.tsv:");
}

// The example the package ships reads as it says: the figures of built-in rows 45, 55, 63.
TEST(UserLines, TheShippedExampleHoldsTheFiguresOfItsBuiltInRows) {
  std::ifstream file(DURVO_EXAMPLE_LINES, std::ios::binary);
  ASSERT_TRUE(file) << DURVO_EXAMPLE_LINES;
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const UserLines read = read_user_lines(text, "lines.tsv");
  ASSERT_EQ(read.error, "");
  DataCursor cursor(CATALOGUE_TEXT);
  const CoaxCatalogue built_in = load_catalogue(cursor).catalogue;
  const int rows[] = {45, 55, 63};
  ASSERT_EQ(read.rows.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i]);
    const CoaxEntry& copied = built_in.row(rows[i]);
    EXPECT_EQ(read.rows[i].coax_dielectric, copied.coax_dielectric);
    for (CoaxColumn c : {CoaxColumn::od_inches, CoaxColumn::max_rms_volts, CoaxColumn::zo_ohms,
                         CoaxColumn::velocity_factor, CoaxColumn::pf_per_foot}) {
      EXPECT_EQ(read.rows[i].*coax_field(c).number, copied.*coax_field(c).number)
          << coax_field(c).name;
    }
  }
}

}  // namespace
}  // namespace durvo
