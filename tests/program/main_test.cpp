// The built program before and around the terminal: the version CMake gives, "--" alone,
// TERM=dumb and an unset TERM, and the key test's lines on the normal screen.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"

namespace durvo {
namespace {

using pty::Ms;

TEST(Main, VersionIsTheBuildsVersion) {
  pty::Options o;
  o.argv = {DURVO_BINARY, "--version"};
  o.env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
  pty::Session s(o);
  EXPECT_EQ(s.wait_exit(Ms(10000)), 0);
  EXPECT_EQ(s.output(), std::string("durvo ") + DURVO_VERSION + "\r\n");
}

// The page's header names the major and minor version: "durvo 1.1".
TEST(Main, ManualPageNamesTheBuildsVersion) {
  std::ifstream page(DURVO_MAN_PAGE);
  std::string header;
  ASSERT_TRUE(std::getline(page, header)) << DURVO_MAN_PAGE;
  const std::string version = DURVO_VERSION;
  const std::string major_minor = version.substr(0, version.rfind('.'));
  EXPECT_NE(header.find("\"durvo " + major_minor + "\""), std::string::npos) << header;
  EXPECT_EQ(header.find('@'), std::string::npos) << header;
}

pty::Options on_a_terminal(std::vector<std::string> args, std::vector<std::string> env) {
  pty::Options o;
  o.argv = {DURVO_BINARY};
  o.argv.insert(o.argv.end(), args.begin(), args.end());
  o.env = std::move(env);
  o.env.push_back("LANG=C.UTF-8");
  return o;
}

TEST(Main, DumbTerminalIsRefusedWithoutAByteToIt) {
  for (const char* option : {"", "--keys"}) {
    SCOPED_TRACE(option);
    std::vector<std::string> args;
    if (*option) args.push_back(option);
    pty::Session s(on_a_terminal(args, {"TERM=dumb"}));
    EXPECT_EQ(s.wait_exit(Ms(10000)), 2);
    EXPECT_EQ(pty::visible(s.output()),
              pty::visible("durvo: TERM=dumb: this terminal cannot move the cursor or show "
                           "colours\r\n"));
    EXPECT_TRUE(pty::same_settings(s.settings(), s.initial_settings()));
  }
}

// No TERM, an empty one, and "--" on its own: the calculator as ever.
TEST(Main, UnsetOrEmptyTermAndADoubleDashRunTheCalculator) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> env;
  };
  const Case cases[] = {
      {"TERM unset", {}, {}},
      {"TERM empty", {}, {"TERM="}},
      {"--", {"--"}, {"TERM=xterm-256color"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pty::Session s(on_a_terminal(c.args, c.env));
    EXPECT_TRUE(s.wait_for(
        [&] { return s.screen().row(23).find("The Keyboard Selection is ?") != std::string::npos; },
        Ms(10000)))
        << s.screen().text();
    EXPECT_TRUE(s.screen().alt_screen());
    s.send("\x1b[21~");  // F10
    EXPECT_EQ(s.wait_exit(Ms(15000)), 0);
  }
}

// The key test writes on the normal screen, so its lines are still there when it ends, and
// breaks them at blanks to fit the terminal's width.
TEST(Main, KeyTestWritesOnTheNormalScreenFittedToTheWidth) {
  pty::Options o = on_a_terminal({"--keys"}, {"TERM=xterm-256color"});
  o.cols = 40;
  pty::Session s(o);
  ASSERT_TRUE(s.wait_for_text("Ctrl-C ends.", Ms(10000))) << s.screen().text();
  s.send("\x1b[17~");  // F6
  ASSERT_TRUE(s.wait_for_text("-> F6", Ms(5000))) << s.screen().text();
  s.send("\x03");
  EXPECT_EQ(s.wait_exit(Ms(10000)), 0);
  EXPECT_FALSE(s.screen().alt_screen());
  EXPECT_EQ(s.output().find("\x1b[?1049h"), std::string::npos) << "the alternate screen";
  EXPECT_TRUE(s.screen().contains("DURVO key test.")) << "gone at the end";
  EXPECT_TRUE(pty::same_settings(s.settings(), s.initial_settings()));
  // Every line the test wrote fits in 40 columns and is broken at a blank.
  std::string text;
  for (int r = 1; r <= s.screen().rows(); ++r) text += s.screen().row(r) + "\n";
  for (const char* whole : {"DURVO key test.", "Ctrl-C ends.", "kitty keyboard protocol:", "-> F6",
                            "Function keys seen: F6."}) {
    EXPECT_NE(text.find(whole), std::string::npos) << whole << " broken in:\n" << text;
  }
}

}  // namespace
}  // namespace durvo
