// The judges the pty tests and the fuzzers rely on: a restore check that passes a broken
// restore, or a byte check that passes a stray control, would let every fault through.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/terminal_bytes.h"

namespace durvo::pty {
namespace {

const std::string restore_with_kitty =
    "\x1b[<u\x1b[?1l\x1b>\x1b[?1035;1061;1036r\x1b[0m\x1b[?25h\x1b[?1049l";

TEST(RestoreCheck, TellsACompleteRestoreFromABrokenOne) {
  struct Case {
    const char* what;
    std::string output;
    bool kitty;
    bool ok;
  };
  const std::string frame = "\x1b[?1049h\x1b[>25u\x1b[?2026hDURVO\x1b[?2026l";
  const Case cases[] = {
      {"complete", frame + restore_with_kitty, true, true},
      {"complete, a message after it", frame + restore_with_kitty + "durvo: gone\r\n", true, true},
      {"also in the short reset form",
       frame + "\x1b[<u\x1b[?1l\x1b>\x1b[?1035;1061;1036r\x1b[m\x1b[?25h\x1b[?1049l", true, true},
      {"kitty flags left pushed",
       frame + "\x1b[?1l\x1b>\x1b[?1035;1061;1036r\x1b[0m\x1b[?25h\x1b[?1049l", true, false},
      {"cursor left hidden", frame + "\x1b[<u\x1b[?1l\x1b>\x1b[?1035;1061;1036r\x1b[0m\x1b[?1049l",
       true, false},
      {"keypad mode left on",
       frame + "\x1b[<u\x1b[?1l\x1b[?1035;1061;1036r\x1b[0m\x1b[?25h\x1b[?1049l", true, false},
      {"alternate screen never left", frame + "\x1b[<u\x1b[0m\x1b[?25h", true, false},
      {"a frame after the restore", frame + restore_with_kitty + "\x1b[HDURVO", true, false},
      {"out of order: cursor shown before the colours reset",
       frame + "\x1b[<u\x1b[?1l\x1b>\x1b[?1035;1061;1036r\x1b[?25h\x1b[0m\x1b[?1049l", true, false},
      {"a mode set again inside the restore",
       frame + "\x1b[<u\x1b[?1l\x1b>\x1b[?1035;1061;1036r\x1b[0m\x1b[?25h\x1b=\x1b[?1049l", true,
       false},
      {"bracketed paste left on", "\x1b[?2004h" + frame + restore_with_kitty, true, false},
      {"the keyboard's modes undone early, the screen at the end",
       frame + "\x1b[<u\x1b[?1l\x1b>\x1b[?1035;1061;1036r\x1b[?2026hBye\x1b[?25l\x1b[?2026l" +
           "\x1b[0m\x1b[?25h\x1b[?1049l",
       true, true},
      {"kitty flags pushed again after an early pop",
       frame + "\x1b[<u\x1b[?1l\x1b>\x1b[?1035;1061;1036r\x1b[>25u\x1b[0m\x1b[?25h\x1b[?1049l",
       true, false},
      {"mouse reporting left on", "\x1b[?1000h\x1b[?1006h" + frame + restore_with_kitty, true,
       false},
      {"mouse reporting turned off",
       "\x1b[?1000h\x1b[?1006h" + frame +
           "\x1b[<u\x1b[?1006l\x1b[?1000l\x1b[?1l\x1b>\x1b[?1035;1061;1036r\x1b[0m\x1b[?25h"
           "\x1b[?1049l",
       true, true},
      {"mouse reporting undone early with the keyboard's modes",
       "\x1b[?1000h\x1b[?1006h" + frame +
           "\x1b[<u\x1b[?1006l\x1b[?1000l\x1b[?1l\x1b>\x1b[?1035;1061;1036r\x1b[0m\x1b[?25h"
           "\x1b[?1049l",
       true, true},
  };
  for (const Case& c : cases) {
    RestoreCheck r = check_restore_tail(c.output, c.kitty);
    EXPECT_EQ(r.ok, c.ok) << c.what << ": " << r.why;
  }
}

TEST(RestoreCheck, WantsSynchronizedOutputEndedExactlyWhereBegun) {
  struct Case {
    const char* what;
    std::string output;
    bool by_signal;
    bool ok;
  };
  const std::string restore = "\x1b[?1l\x1b>\x1b[?1035;1061;1036r\x1b[0m\x1b[?25h\x1b[?1049l";
  const std::string frame = "\x1b[?1049h\x1b[?2026hDURVO\x1b[?2026l";
  const std::string cut_frame = "\x1b[?1049h\x1b[?2026hDUR";
  const Case cases[] = {
      {"frames in pairs", frame + frame + restore, false, true},
      {"ended again at the restore", frame + "\x1b[?2026l" + restore, false, false},
      {"a frame cut short, ended by the restore", cut_frame + "\x1b[?2026l" + restore, false, true},
      {"a frame cut short, left begun", cut_frame + restore, false, false},
      {"begun twice", "\x1b[?1049h\x1b[?2026h\x1b[?2026hDURVO\x1b[?2026l" + restore, false, false},
      {"restored by a signal: one end more", frame + "\x1b[?2026l" + restore, true, true},
      {"restored by a signal: two ends more", frame + "\x1b[?2026l\x1b[?2026l" + restore, true,
       false},
  };
  for (const Case& c : cases) {
    RestoreCheck r = check_restore_tail(c.output, false, c.by_signal);
    EXPECT_EQ(r.ok, c.ok) << c.what << ": " << r.why;
  }
}

TEST(TerminalBytes, PassPrintableTextAndTheRenderersSequencesOnly) {
  struct Case {
    std::string bytes;
    bool ok;
  };
  const Case cases[] = {
      {"plain text", true},
      {"\x1b[?2026h\x1b[23;45H\x1b[93;44mx\x1b[?25h\x1b[?2026l", true},
      {"DURVO needs 80x25,\r\nthis is 40x10.\a", true},
      {"\xe2\x86\x90 \xc3\xa9 \xe4\xb8\xad", true},  // arrow, e acute, a CJK character
      {"\x1b]0;title\x07", false},                   // OSC: not the renderer's
      {"\x1b"
       "c",
       false},                 // a full reset
      {"\x1b[2J\x1b", false},  // cut short
      {"a\x08 \x08", true},    // the echo of a Backspace
      {"a\x0b", false},        // vertical tab
      {"a\x7f", false},
      {"\x0e", false},  // shift out: switches the character set
      {"\xc2\x9b"
       "2J",
       false},                  // C1 CSI in UTF-8
      {"\x9b", false},          // a raw C1 byte
      {"\xc0\x80", false},      // an overlong form
      {"\xed\xa0\x80", false},  // a surrogate
      {"\xe2\x86", false},      // cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stray_terminal_bytes(c.bytes).empty(), c.ok) << visible(c.bytes);
  }
}

}  // namespace
}  // namespace durvo::pty
