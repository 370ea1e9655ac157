// The reply parser: every way a reply can come, whole, in pieces, wrong.
#include "rig/rig_reply.h"

#include <gtest/gtest.h>

#include <string>

namespace durvo {
namespace {

using Kind = RigReply::Kind;

TEST(RigReply, Cases) {
  struct Case {
    std::string bytes;
    Kind kind;
    double hz = 0;
    int code = 0;
  };
  const Case cases[] = {
      {"145000000\n", Kind::frequency, 145000000},
      {"7100000\r\n", Kind::frequency, 7100000},
      {"7100000.5\n", Kind::frequency, 7100000.5},
      {"+14.2e6\n", Kind::frequency, 14200000},
      {"0\n", Kind::frequency, 0},
      {"-5\n", Kind::frequency, -5},
      {".5\n", Kind::frequency, 0.5},
      {"1000000000000\n", Kind::frequency, 1e12},
      {"RPRT -5\n", Kind::error, 0, -5},
      {"RPRT -11\r\n", Kind::error, 0, -11},
      {"RPRT 1\n", Kind::error, 0, 1},
      // Not whole yet.
      {"", Kind::need_more},
      {"1420", Kind::need_more},
      {"7100000\r", Kind::need_more},
      {"RPRT", Kind::need_more},
      {std::string(max_reply_line - 1, '1'), Kind::need_more},
      // Not a reply to get_freq.
      {std::string(max_reply_line, '1'), Kind::garbage},  // an endless line
      {std::string(max_reply_line, '1') + "\n", Kind::garbage},
      {"RPRT 0\n", Kind::garbage},  // success reports no value
      {"RPRT\n", Kind::garbage},
      {"RPRT -\n", Kind::garbage},
      {"RPRT -1234567\n", Kind::garbage},
      {"RPRT -5 \n", Kind::garbage},
      {"\n", Kind::garbage},
      {"hello\n", Kind::garbage},
      {"FM\n15000\n", Kind::garbage},
      {"145000000\n145000000\n", Kind::garbage},  // two lines for one request
      {"145000000\nx", Kind::garbage},
      {"14 200 000\n", Kind::garbage},
      {"1e\n", Kind::garbage},
      {"-\n", Kind::garbage},
      {"inf\n", Kind::garbage},
      {"nan\n", Kind::garbage},
      {"1e999\n", Kind::garbage},  // no double holds it
      {"0x10\n", Kind::garbage},
      {"71\r00\n", Kind::garbage},
      {std::string("71\0", 3), Kind::garbage},  // a control byte fails at once
      {"\xff", Kind::garbage},
      {"get_freq:\n", Kind::garbage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    RigReply r = parse_rig_reply(c.bytes);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.hz, c.hz);
    EXPECT_EQ(r.code, c.code);
  }
}

// However a reply is cut into pieces, every piece before the last needs more and the whole
// gives the reply. The CR before the LF is part of the line's end, not of the line, whether
// the LF has come yet or not: the longest line is as long with CR LF as with LF.
TEST(RigReply, InPiecesNeedsMoreUntilTheNewline) {
  struct Reply {
    std::string bytes;
    Kind kind;
    double hz = 0;
    int code = 0;
  };
  const std::string longest(max_reply_line - 1, '5');
  const Reply replies[] = {
      {"14200000\r\n", Kind::frequency, 14200000},
      {longest + "\r\n", Kind::frequency, std::stod(longest)},
      {longest + "\n", Kind::frequency, std::stod(longest)},
      {"RPRT -11\r\n", Kind::error, 0, -11},
  };
  for (const Reply& reply : replies) {
    for (std::size_t cut = 0; cut < reply.bytes.size(); ++cut) {
      SCOPED_TRACE(reply.bytes.substr(0, cut));
      EXPECT_EQ(parse_rig_reply(reply.bytes.substr(0, cut)).kind, Kind::need_more);
    }
    SCOPED_TRACE(reply.bytes);
    RigReply whole = parse_rig_reply(reply.bytes);
    EXPECT_EQ(whole.kind, reply.kind);
    EXPECT_EQ(whole.hz, reply.hz);
    EXPECT_EQ(whole.code, reply.code);
  }
}

// A line one byte too long is garbage from the moment it is too long, and stays garbage
// whatever comes after, however it is cut.
TEST(RigReply, ALineTooLongIsGarbageOnceItIsTooLong) {
  const std::string too_long(max_reply_line, '5');
  for (const std::string& bytes : {too_long + "\r\n", too_long + "\n", too_long + "\r"}) {
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      SCOPED_TRACE(bytes.substr(0, cut));
      EXPECT_EQ(parse_rig_reply(bytes.substr(0, cut)).kind,
                cut < max_reply_line ? Kind::need_more : Kind::garbage);
    }
  }
}

}  // namespace
}  // namespace durvo
