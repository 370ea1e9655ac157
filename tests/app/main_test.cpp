// The version CMake's project() gives, as the built program's --version prints it and the
// manual page made from man/durvo.1.in names it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/pty_session.h"

namespace durvo::pty {
namespace {

TEST(Main, VersionIsTheBuildsVersion) {
  Options o;
  o.argv = {DURVO_BINARY, "--version"};
  o.env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
  Session s(o);
  EXPECT_EQ(s.wait_exit(Ms(10000)), 0);
  EXPECT_EQ(s.output(), std::string("durvo ") + DURVO_VERSION + "\r\n");
}

// The page's header names the major and minor version: "durvo 1.0".
TEST(Main, ManualPageNamesTheBuildsVersion) {
  std::ifstream page(DURVO_MAN_PAGE);
  std::string header;
  ASSERT_TRUE(std::getline(page, header)) << DURVO_MAN_PAGE;
  const std::string version = DURVO_VERSION;
  const std::string major_minor = version.substr(0, version.rfind('.'));
  EXPECT_NE(header.find("\"durvo " + major_minor + "\""), std::string::npos) << header;
  EXPECT_EQ(header.find('@'), std::string::npos) << header;
}

}  // namespace
}  // namespace durvo::pty
