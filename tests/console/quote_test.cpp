// What a message shows of outside text: each kind of character that could act on the
// terminal as its escape, the cut at the bound, file names whole, and lists cut.
#include "console/quote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace durvo {
namespace {

TEST(Quote, EscapesWhatCouldActOnTheTerminalAndCutsAtTheBound) {
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain text as it is", "RG-213 (Belden 8267)", "RG-213 (Belden 8267)"},
      {"empty", "", ""},
      {"letters beyond ASCII as they are", "50 \xCE\xA9 f\xC3\xBCr", "50 \xCE\xA9 f\xC3\xBCr"},
      {"an OSC title", "\x1b]0;t\x07", "U+001B]0;tU+0007"},
      {"a clear screen", "\x1b[2J", "U+001B[2J"},
      {"tab, CR and LF", "a\tb\rc\n", "aU+0009bU+000DcU+000A"},
      {"NUL", std::string("a\0b", 3), "aU+0000b"},
      {"DEL", "a\x7f", "aU+007F"},
      {"a C1 byte",
       "a\x9b"
       "2J",
       "a\\x9B2J"},
      {"C1 as UTF-8",
       "a\xC2\x9B"
       "2J",
       "aU+009B2J"},
      {"NEL as UTF-8", "\xC2\x85", "U+0085"},
      {"right-to-left override",
       "abc\xE2\x80\xAE"
       "def",
       "abcU+202Edef"},
      {"left-to-right and right-to-left marks", "\xE2\x80\x8E\xE2\x80\x8F", "U+200EU+200F"},
      {"Arabic letter mark", "\xD8\x9C", "U+061C"},
      {"isolates", "\xE2\x81\xA6\xE2\x81\xA9", "U+2066U+2069"},
      {"zero-width space and byte-order mark",
       "1\xE2\x80\x8B"
       "4\xEF\xBB\xBF",
       "1U+200B4U+FEFF"},
      {"line and paragraph separators", "\xE2\x80\xA8\xE2\x80\xA9", "U+2028U+2029"},
      {"a tag character", "\xF3\xA0\x80\x81", "U+E0001"},
      {"soft hyphen",
       "a\xC2\xAD"
       "b",
       "aU+00ADb"},
      {"a byte that is not UTF-8", "\xff", "\\xFF"},
      {"a broken character, byte by byte", "\xE2\x80x", "\\xE2\\x80x"},
      {"a character cut off at the end", "a\xE2\x80", "a\\xE2\\x80"},
      {"an overlong form", "\xC0\xAF", "\\xC0\\xAF"},
      {"40 characters whole", std::string(40, '7'), std::string(40, '7')},
      {"41 characters cut", std::string(41, '7'), std::string(40, '7') + "..."},
      {"200,000 digits cut", std::string(200000, '1'), std::string(40, '1') + "..."},
      {"letters counted as characters",
       std::string(20, 'a') +
           [] {
             std::string o;
             for (int i = 0; i < 30; ++i) o += "\xC3\xBC";
             return o;
           }(),
       std::string(20, 'a') +
           [] {
             std::string o;
             for (int i = 0; i < 20; ++i) o += "\xC3\xBC";
             return o;
           }() +
           "..."},
      {"escapes count as shown, never split", std::string(36, 'x') + "\x1b[2J",
       std::string(36, 'x') + "..."},
      {"escapes fill the bound", std::string(10, '\x1b'),
       [] {
         std::string o;
         for (int i = 0; i < 6; ++i) o += "U+001B";
         return o + "...";
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shown_text(c.text), c.shown);
    EXPECT_EQ(quoted_text(c.text), "'" + c.shown + "'");
    EXPECT_EQ(quoted_text(c.text, '"'), "\"" + c.shown + "\"");
  }
}

TEST(Quote, CodePointsHaveFourDigitsOrAsManyAsTheyNeed) {
  EXPECT_EQ(code_point_text(U'\0'), "U+0000");
  EXPECT_EQ(code_point_text(U'\u00e9'), "U+00E9");
  EXPECT_EQ(code_point_text(U'\U0001F600'), "U+1F600");
  EXPECT_EQ(code_point_text(U'\U0010FFFF'), "U+10FFFF");
}

TEST(Quote, AFileNameIsEscapedButNotCut) {
  const std::string long_name = "/home/user/" + std::string(200, 'd') + "/lines.tsv";
  EXPECT_EQ(shown_file_name(long_name), long_name);
  EXPECT_EQ(shown_file_name("my\x1b]0;t\x07.tsv"), "myU+001B]0;tU+0007.tsv");
  EXPECT_EQ(shown_file_name("caf\xC3\xA9\xff.tsv"), "caf\xC3\xA9\\xFF.tsv");
  // Longer than any path the system opens: no file has that name, and it is cut.
  const std::string shown = shown_file_name(std::string(100000, 'p'));
  EXPECT_EQ(shown, std::string(file_name_max, 'p') + "...");
}

TEST(Quote, AListStaysWithinTheBound) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    bool more;
    std::string shown;
  };
  const Case cases[] = {
      {"one", {"U+001B"}, false, "U+001B"},
      {"some", {"U+001B", "U+00B5", "byte 0xFF"}, false, "U+001B, U+00B5, byte 0xFF"},
      {"more left out before", {"U+001B"}, true, "U+001B, ..."},
      {"cut at the bound",
       {"U+0001", "U+0002", "U+0003", "U+0004", "U+0005", "U+0006", "U+0007", "U+0008"},
       false,
       "U+0001, U+0002, U+0003, U+0004, U+0005, ..."},
      {"a long first name whole",
       {"bytes 0xF0 0x9F 0x98 0xF0 0x9F 0x98 0xF0 0x9F", "U+0001"},
       false,
       "bytes 0xF0 0x9F 0x98 0xF0 0x9F 0x98 0xF0 0x9F, ..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shown_list(c.names, c.more), c.shown);
  }
}

}  // namespace
}  // namespace durvo
