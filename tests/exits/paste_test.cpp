// Pastes into the command line of the built program on a real pty: 10 MB keep their pace,
// memory, 255-character limit and quiet; pasted lines with keypad traps between them each
// show on the next frame, the traps firing wherever the program is.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/pty_session.h"

namespace durvo::pty {
namespace {

long long peak_rss_kb(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

TEST(Paste, TenMegabytesKeepTheLimitTheMemoryAndTheAnswerTime) {
  Options o;
  o.argv = {DURVO_BINARY};
  // The address sanitizer keeps freed memory aside for a while on purpose; without that
  // quarantine the peak memory is the program's own.
  o.env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
           "ASAN_OPTIONS=quarantine_size_mb=0"};
  Session s(o);
  ASSERT_TRUE(s.wait_for(
      [&] { return s.screen().cursor_row() == 23 && s.screen().cursor_col() == 45; }, Ms(10000)));
  s.wait_quiet(Ms(50), Ms(2000));
  long long rss_before = peak_rss_kb(s.pid());
  std::size_t mark = s.output().size();

  // Printable text with no line end, written as fast as the program takes it.
  std::string block(64 * 1024, 'A');
  for (std::size_t i = 0; i < block.size(); i += 61) block[i] = 'b';
  const std::size_t total = 10 * 1024 * 1024;
  auto paste_start = Clock::now();
  for (std::size_t sent = 0; sent < total; sent += block.size()) {
    s.send(block);
    s.pump(Clock::time_point{});
    ASSERT_LT(Clock::now() - paste_start, std::chrono::seconds(120))
        << "the program takes the paste at only " << sent / 120 << " bytes a second";
  }
  // Answered at once after the paste's end: a backspace takes one character away.
  long long cpu_at_end = s.cpu_us();
  std::string last_echo = s.screen().text();
  s.send("\x7f");
  ASSERT_TRUE(s.wait_for([&] { return s.screen().text() != last_echo; }, Ms(60000)));
  // Still busy with a backlog of the paste, it would spend CPU time on it first; load
  // delays the answer on the wall clock but does not add to that.
  EXPECT_LT(s.cpu_us() - cpu_at_end, 25000) << "CPU time (us) to the answer";

  // What the terminal got for the paste: the echo of 255 characters and some bells, not a
  // reply to every refused key.
  EXPECT_LT(s.output().size() - mark, 64u * 1024u);
  long long rss_after = peak_rss_kb(s.pid());
  EXPECT_LT(rss_after - rss_before, 32 * 1024) << "peak resident memory grew (kB)";

  // Exactly 255 were taken: 254 more backspaces leave the first character alone.
  s.send(std::string(253, '\x7f') + "\r");
  ASSERT_TRUE(s.wait_for([&] { return s.screen().row(23).substr(52, 2) == "b "; }, Ms(5000)))
      << s.screen().text();
  s.send("\x1b[21~");
  auto end = s.wait_event(Ms(15000));
  ASSERT_TRUE(end);
  EXPECT_EQ(end->kind, JobEvent::exited);
  EXPECT_EQ(end->code, 0);
}

// Lines of 16 to 19 characters, each followed by keypad 6 or 4 (SS3 v, SS3 t), pasted in
// chunks of about 1,500 bytes as fast as the program takes them: the traps come in while
// the frames are drawn, so they fire at step boundaries all through a pass, each putting a
// longer phrase in place of the line being shown. The program (with the sanitizers, in the
// test build) must live through it and draw its frame as ever.
TEST(Paste, LinesWithKeypadTrapsBetweenThemKeepTheProgramAndItsFrame) {
  Options o;
  o.argv = {DURVO_BINARY};
  o.env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
  Session s(o);
  auto at_command_line = [&] {
    return s.screen().cursor_row() == 23 && s.screen().cursor_col() == 45;
  };
  ASSERT_TRUE(s.wait_for(at_command_line, Ms(10000)));
  const std::string banner = s.screen().row(1);
  const std::string label = s.screen().row(23).substr(0, 52);

  int line_number = 0;
  auto paste_start = Clock::now();
  for (int chunk = 0; chunk < 40; ++chunk) {
    std::string bytes;
    while (bytes.size() < 1500) {
      std::string line = "pasted" + std::to_string(++line_number);
      line.resize(16 + static_cast<std::size_t>(line_number % 4), 'x');
      bytes += line + "\r" + (line_number % 2 == 0 ? "\x1bOv" : "\x1bOt");
    }
    s.send(bytes);
    s.pump(Clock::time_point{});
    ASSERT_LT(Clock::now() - paste_start, std::chrono::seconds(60)) << "chunk " << chunk;
  }

  // A paste faster than the program may have filled its type-ahead, whose overflow is
  // dropped, so the last line is typed until a frame shows it whole. No trap can replace
  // it: they all came before it.
  const std::string last = "the paste is over";
  const std::string shown_row = last + std::string(28 - last.size(), ' ');
  bool shown = false;
  for (int tries = 0; tries < 25 && !shown; ++tries) {
    s.send(last + "\r");
    shown = s.wait_for(
        [&] { return at_command_line() && s.screen().row(23).substr(52) == shown_row; }, Ms(2000));
  }
  ASSERT_TRUE(shown) << s.screen().text();
  EXPECT_EQ(s.screen().row(1), banner);
  EXPECT_EQ(s.screen().row(23).substr(0, 52), label);

  s.send("\x1b[21~");
  auto end = s.wait_event(Ms(15000));
  ASSERT_TRUE(end);
  EXPECT_EQ(end->kind, JobEvent::exited);
  EXPECT_EQ(end->code, 0);
}

}  // namespace
}  // namespace durvo::pty
