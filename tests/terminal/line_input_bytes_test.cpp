// Any bytes at all into the command line: every single byte, every pair of bytes and a
// 10 MB paste go through the key decoder into the console's line input, as the terminal
// backend sends them. Whatever arrives, the line input ends at the next Enter, takes only
// printable text, keeps its 255-character limit, and the frame it leaves renders to
// nothing but printable text and the renderer's own sequences.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "terminal/key_decoder.h"
#include "terminal/renderer.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/terminal_bytes.h"

namespace durvo {
namespace {

using testing::FakeTerminal;
using Clock = KeyDecoder::Clock;

struct LineResult {
  std::optional<std::string> line;  // empty when the run was ended
  int stop_status = 0;
  std::string screen_row;  // row 23, where the line was typed
  std::string frame_bytes;
  bool decoder_settled = false;
  int bells = 0;
};

// Types `bytes` at the command line (row 23, column 43, "? "), waits out the escape wait,
// then presses Enter: bytes -> decoder -> keys -> console.
LineResult type_at_command_line(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  Clock::time_point t0{};
  decoder.feed(bytes, t0, keys);
  LineResult r;
  bool resolves_in_time = decoder.pending_deadline() == Clock::time_point::max() ||
                          decoder.pending_deadline() <= t0 + KeyDecoder::escape_timeout;
  Clock::time_point later = t0 + KeyDecoder::escape_timeout + std::chrono::milliseconds(1);
  decoder.expire(later, keys);
  r.decoder_settled = resolves_in_time && !decoder.has_pending();
  decoder.feed("\r", later, keys);

  FakeTerminal terminal;
  for (const Key& k : keys) terminal.key(k);
  Console console(terminal);
  console.locate(23, 43);
  try {
    r.line = console.read_raw_line("", true);
  } catch (const ProgramStop& stop) {
    r.stop_status = stop.status;
  }
  console.flush();
  r.bells = terminal.bells;
  r.screen_row = console.screen().row_text(23);
  Renderer renderer;
  r.frame_bytes = renderer.render(console.screen(), true, TerminalSize{});
  return r;
}

// What every input must give, whatever the bytes.
void expect_sound(const LineResult& r, std::string_view bytes) {
  SCOPED_TRACE(::testing::PrintToString(std::string(bytes)));
  EXPECT_TRUE(r.decoder_settled) << "a partial sequence outlived the escape wait";
  if (!r.line) {
    EXPECT_EQ(r.stop_status, break_status);
    EXPECT_NE(bytes.find('\x03'), std::string_view::npos) << "ended without a Ctrl-C";
  } else {
    EXPECT_LE(r.line->size(), Console::max_line);
    for (char c : *r.line) {
      EXPECT_TRUE((c >= 0x20 && c < 0x7f) || c == '\t') << "took byte " << int(c);
    }
  }
  for (unsigned char c : r.screen_row) {
    EXPECT_FALSE(c < 0x20 || c == 0x7f) << "shows byte " << int(c);
  }
  EXPECT_EQ(pty::stray_terminal_bytes(r.frame_bytes), "");
}

TEST(LineInputBytes, EverySingleByte) {
  for (int b = 0; b < 256; ++b) {
    std::string bytes(1, static_cast<char>(b));
    LineResult r = type_at_command_line(bytes);
    expect_sound(r, bytes);
    SCOPED_TRACE(b);
    if (b == 3) {
      EXPECT_FALSE(r.line);
      EXPECT_NE(r.screen_row.find("? *Break*"), std::string::npos) << r.screen_row;
    } else if (b >= 0x20 && b < 0x7f) {
      ASSERT_TRUE(r.line);
      EXPECT_EQ(*r.line, bytes);
      EXPECT_EQ(r.screen_row.substr(44, 1), bytes);
    } else if (b == '\t') {
      ASSERT_TRUE(r.line);
      EXPECT_EQ(*r.line, "\t");
    } else {
      // Enter, Backspace, a lone ESC, other controls, a lone byte of no UTF-8 character:
      // nothing is typed.
      ASSERT_TRUE(r.line);
      EXPECT_EQ(*r.line, "");
    }
    // Every control but the line input's own keys, and every lone byte beyond ASCII (no
    // UTF-8 character on its own), is refused with the bell; a lone ESC is no key.
    constexpr std::string_view silent = "\t\r\n\b\x7f\x1b\x03\x1a";
    bool refused = (b < 0x20 || b >= 0x7f) && silent.find(static_cast<char>(b)) == silent.npos;
    EXPECT_EQ(r.bells, refused ? 1 : 0);
  }
}

TEST(LineInputBytes, EveryPairOfBytes) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      std::string bytes{static_cast<char>(a), static_cast<char>(b)};
      LineResult r = type_at_command_line(bytes);
      expect_sound(r, bytes);
      if (::testing::Test::HasFailure()) return;  // one failing pair says enough
      // Two printable characters are simply the line.
      if (a >= 0x20 && a < 0x7f && b >= 0x20 && b < 0x7f) {
        EXPECT_EQ(r.line, bytes);
      }
    }
  }
}

// A terminal that hands over a long paste a read at a time, as the backend does, and
// presses Enter after it.
class PasteTerminal : public Terminal {
 public:
  explicit PasteTerminal(std::string paste) : paste_(std::move(paste)) {}
  Clock::time_point now() override { return now_; }
  void present(const ScreenModel&, bool) override {}
  void read_keys(Clock::time_point, std::vector<Key>& out) override {
    now_ += std::chrono::microseconds(100);
    if (at_ < paste_.size()) {
      std::size_t n = std::min<std::size_t>(4096, paste_.size() - at_);
      decoder_.feed(std::string_view(paste_).substr(at_, n), now_, out);
      at_ += n;
      return;
    }
    if (enter_sent_) throw testing::ScriptEnded{};
    enter_sent_ = true;
    decoder_.feed("\r", now_, out);
  }
  void bell() override { ++bells; }
  void play(const Tune&) override {}
  long long bells = 0;

 private:
  std::string paste_;
  std::size_t at_ = 0;
  bool enter_sent_ = false;
  Clock::time_point now_{};
  KeyDecoder decoder_;
};

TEST(LineInputBytes, TenMegabytePasteKeepsTheLimitAndRefusesTheRest) {
  std::string paste(10 * 1024 * 1024, 'x');
  for (std::size_t i = 0; i < paste.size(); i += 7) paste[i] = static_cast<char>('a' + i % 26);
  PasteTerminal terminal(paste);
  Console console(terminal);
  console.locate(23, 43);
  std::string line = console.read_raw_line("", true);
  EXPECT_EQ(line, paste.substr(0, Console::max_line));
  // The rest is refused (or, past the type-ahead's bound, dropped), with the bell.
  EXPECT_GT(terminal.bells, 0);
}

}  // namespace
}  // namespace durvo
