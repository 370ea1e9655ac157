// The key decoder: every sequence the terminals send, whole and split across reads, the
// lone-ESC timeout, the kitty forms, the arrow fallback and bytes that are no key.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/terminal/key_names.h"

namespace durvo {
namespace {

using Clock = KeyDecoder::Clock;
using std::chrono::milliseconds;

constexpr Key F(int n) {
  return Key::function(n);
}
constexpr Key C(char32_t c) {
  return Key::character(c);
}
constexpr Key K(KeyKind k) {
  return Key::of(k);
}
const Key left = K(KeyKind::keypad_left);
const Key right = K(KeyKind::keypad_right);
const Key two = Key::keypad_two();         // the console types it as 2 unless its trap is armed
const Key down = K(KeyKind::keypad_down);  // the same key's cursor form: nothing then
const Key enter = K(KeyKind::enter);
const Key backspace = K(KeyKind::backspace);
const Key ctrl_c = K(KeyKind::ctrl_c);
const Key suspend = K(KeyKind::suspend);
const Key bad = Key::character(KeyDecoder::invalid_byte);

struct Case {
  const char* what;
  std::string bytes;
  std::vector<Key> keys;
};

// Decoded with the arrow fallback on (no kitty protocol); the arrows are tested apart.
const std::vector<Case> cases = {
    // Function keys.
    {"F1 SS3", "\x1bOP", {F(1)}},
    {"F2 SS3", "\x1bOQ", {F(2)}},
    {"F3 SS3", "\x1bOR", {F(3)}},
    {"F4 SS3", "\x1bOS", {F(4)}},
    {"F1 kitty", "\x1b[P", {F(1)}},
    {"F2 kitty", "\x1b[Q", {F(2)}},
    {"F3 kitty before 0.28", "\x1b[R", {F(3)}},
    {"F4 kitty", "\x1b[S", {F(4)}},
    {"F1 modified", "\x1b[1;5P", {F(1)}},
    {"F3 modified", "\x1b[1;2R", {F(3)}},
    {"F3 as a position report", "\x1b[12;40R", {F(3)}},
    {"F3 kitty 0.28", "\x1b[13~", {F(3)}},
    {"F1 rxvt", "\x1b[11~", {F(1)}},
    {"F2 rxvt", "\x1b[12~", {F(2)}},
    {"F4 rxvt", "\x1b[14~", {F(4)}},
    {"F1 linux", "\x1b[[A", {F(1)}},
    {"F2 linux", "\x1b[[B", {F(2)}},
    {"F3 linux", "\x1b[[C", {F(3)}},
    {"F4 linux", "\x1b[[D", {F(4)}},
    {"F5 linux", "\x1b[[E", {F(5)}},
    {"F5", "\x1b[15~", {F(5)}},
    {"F6", "\x1b[17~", {F(6)}},
    {"F7", "\x1b[18~", {F(7)}},
    {"F8", "\x1b[19~", {F(8)}},
    {"F9", "\x1b[20~", {F(9)}},
    {"F10", "\x1b[21~", {F(10)}},
    {"F11", "\x1b[23~", {F(11)}},
    {"F12", "\x1b[24~", {F(12)}},
    {"F5 modified", "\x1b[15;5~", {F(5)}},
    {"F12 modified kitty", "\x1b[24;130~", {F(12)}},

    // The keypad traps.
    {"keypad 4 application", "\x1bOt", {left}},
    {"keypad 6 application", "\x1bOv", {right}},
    {"keypad 4 kitty NumLock on", "\x1b[57403;129;52u", {left}},
    {"keypad 4 alacritty", "\x1b[57403u", {left}},
    {"keypad 4 kitty NumLock off", "\x1b[57417u", {left}},
    {"keypad 6 kitty NumLock on", "\x1b[57405;129;54u", {right}},
    {"keypad 6 kitty NumLock off", "\x1b[57418u", {right}},
    {"keypad 2 application", "\x1bOr", {two}},
    {"keypad 2 kitty NumLock on", "\x1b[57401;129;50u", {two}},
    {"keypad 2 kitty NumLock off", "\x1b[57420u", {down}},

    // The rest of the application keypad types its characters.
    {"keypad 0", "\x1bOp", {C('0')}},
    {"keypad 1", "\x1bOq", {C('1')}},
    {"keypad 3", "\x1bOs", {C('3')}},
    {"keypad 5", "\x1bOu", {C('5')}},
    {"keypad 7", "\x1bOw", {C('7')}},
    {"keypad 8", "\x1bOx", {C('8')}},
    {"keypad 9", "\x1bOy", {C('9')}},
    {"keypad .", "\x1bOn", {C('.')}},
    {"keypad *", "\x1bOj", {C('*')}},
    {"keypad +", "\x1bOk", {C('+')}},
    {"keypad -", "\x1bOm", {C('-')}},
    {"keypad /", "\x1bOo", {C('/')}},
    {"keypad ,", "\x1bOl", {C(',')}},
    {"keypad Enter", "\x1bOM", {enter}},
    {"keypad =", "\x1bOX", {C('=')}},
    {"keypad 0 kitty", "\x1b[57399;129;48u", {C('0')}},
    {"keypad 9 kitty", "\x1b[57408;129;57u", {C('9')}},
    {"keypad . kitty", "\x1b[57409;129;46u", {C('.')}},
    {"keypad Enter kitty", "\x1b[57414;129u", {enter}},

    // kitty key forms.
    {"digit 4 is not a trap", "\x1b[52;129;52u", {C('4')}},
    {"a, empty modifiers", "\x1b[97;;97u", {C('a')}},
    {"Shift+a with text", "\x1b[97;2;65u", {C('A')}},
    {"a without text", "\x1b[97u", {C('a')}},
    {"Shift+a, shifted key, no text", "\x1b[97:65;2u", {C('A')}},
    {"a with caps lock", "\x1b[97;65;65u", {C('A')}},
    {"a repeated", "\x1b[97;1:2;97u", {C('a')}},
    {"a released", "\x1b[97;1:3u", {}},
    {"two code points of text", "\x1b[97;;97:98u", {C('a'), C('b')}},
    {"e acute", "\x1b[233;;233u", {C(U'\u00e9')}},
    {"Ctrl-C", "\x1b[99;5u", {ctrl_c}},
    {"Ctrl-C NumLock", "\x1b[99;133u", {ctrl_c}},
    {"Ctrl-C caps lock", "\x1b[99;69u", {ctrl_c}},
    {"Ctrl-C both locks", "\x1b[99;197u", {ctrl_c}},
    {"Ctrl-C press event", "\x1b[99;5:1u", {ctrl_c}},
    {"Ctrl-Z", "\x1b[122;5u", {suspend}},
    {"Ctrl-Z NumLock", "\x1b[122;133u", {suspend}},
    {"z", "\x1b[122u", {C('z')}},
    {"c with NumLock only", "\x1b[99;129;99u", {C('c')}},
    {"Enter", "\x1b[13u", {enter}},
    {"Enter NumLock", "\x1b[13;129u", {enter}},
    {"Backspace", "\x1b[127u", {backspace}},
    {"Tab", "\x1b[9u", {C('\t')}},
    {"Escape", "\x1b[27u", {}},
    {"NumLock key", "\x1b[57360;129u", {}},
    {"left Shift", "\x1b[57441u", {}},
    {"left Ctrl", "\x1b[57442u", {}},
    {"Alt+a", "\x1b[97;3u", {}},
    {"Ctrl+h", "\x1b[104;5u", {}},
    {"Super+a with text", "\x1b[97;9;97u", {}},

    // Raw bytes.
    {"Ctrl-C raw", "\x03", {ctrl_c}},
    {"CR", "\r", {enter}},
    {"LF", "\n", {enter}},
    {"DEL", "\x7f", {backspace}},
    {"BS", "\x08", {backspace}},
    {"Tab raw", "\t", {C('\t')}},
    {"printable", "a ~", {C('a'), C(' '), C('~')}},
    {"Ctrl-Z raw", "\x1a", {suspend}},
    // Other controls are typed, for the line input to refuse with the bell.
    {"other controls", std::string("\x01\x00\x1c", 3), {C(1), C(0), C(0x1c)}},

    // UTF-8.
    {"two bytes", "\xc3\xa9", {C(U'\u00e9')}},
    {"three bytes", "\xe2\x82\xac", {C(U'\u20ac')}},
    {"four bytes", "\xf0\x9f\x98\x80", {C(U'\U0001f600')}},
    // Every byte of no UTF-8 character is one invalid_byte, refused like the controls.
    {"invalid lead", "\xff", {bad}},
    {"stray continuation", "\x80", {bad}},
    {"bad continuation keeps the next byte", "\xc3(", {bad, C('(')}},
    {"overlong", "\xc0\xaf\xe0\x80\xaf", {bad, bad, bad, bad, bad}},
    {"surrogate", "\xed\xa0\x80", {bad, bad, bad}},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", {bad, bad, bad, bad}},
    {"C1 control", "\xc2\x85", {C(0x85)}},

    // Unknown sequences go whole.
    {"paste markers", "\x1b[200~x\x1b[201~", {C('x')}},
    {"up arrow", "\x1b[A", {}},
    {"home", "\x1b[H", {}},
    {"focus in", "\x1b[I", {}},
    {"private", "\x1b[>1;2c", {}},
    {"intermediate", "\x1b[1 q", {}},
    {"kitty flags reply", "\x1b[?0u", {}},
    {"attributes reply", "\x1b[?62;c", {}},
    {"huge parameter", "\x1b[99999999999999999999;5u", {}},

    // Alt with a digit, - or =: the function keys, ESC first (xterm, VTE, Konsole, rxvt, st,
    // tmux) and in kitty's form, whatever the lock keys say.
    {"Alt+1 ESC first",
     "\x1b"
     "1",
     {F(1)}},
    {"Alt+9 ESC first",
     "\x1b"
     "9",
     {F(9)}},
    {"Alt+0 ESC first",
     "\x1b"
     "0",
     {F(10)}},
    {"Alt+- ESC first", "\x1b-", {F(11)}},
    {"Alt+= ESC first", "\x1b=", {F(12)}},
    {"Alt+1 kitty", "\x1b[49;3u", {F(1)}},
    {"Alt+6 kitty NumLock", "\x1b[54;131u", {F(6)}},
    {"Alt+0 kitty caps lock and NumLock", "\x1b[48;195u", {F(10)}},
    {"Alt+- kitty", "\x1b[45;3u", {F(11)}},
    {"Alt+= kitty", "\x1b[61;3u", {F(12)}},
    {"Alt+Shift+1 kitty", "\x1b[49;4u", {}},
    {"Ctrl+Alt+1 kitty", "\x1b[49;7u", {}},
    {"Alt+2 then a digit",
     "\x1b"
     "22",
     {F(2), C('2')}},
    {"a digit with no Alt", "\x1b[50;;50u", {C('2')}},

    // Sequences meeting other bytes.
    {"mixed", "ab\x1bOtc\x1b[17~", {C('a'), C('b'), left, C('c'), F(6)}},
    {"ESC then a sequence", "\x1b\x1b[15~", {F(5)}},
    {"Alt+x", "\x1bx", {C('x')}},
    {"cut short by Ctrl-C", "\x1b[1\x03", {ctrl_c}},
    {"cut short by another sequence", "\x1b[12\x1b[15~", {F(5)}},
    {"linux form cut short", "\x1b[[\x03", {ctrl_c}},
};

std::vector<Key> decode(const std::string& bytes, bool arrows_are_keypad = true) {
  KeyDecoder decoder(arrows_are_keypad);
  std::vector<Key> keys;
  decoder.feed(bytes, Clock::time_point{}, keys);
  return keys;
}

TEST(KeyDecoder, DecodesEveryKnownSequence) {
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

TEST(KeyDecoder, SequencesSplitAcrossReadsAtEveryPoint) {
  for (const Case& c : cases) {
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder decoder;
      std::vector<Key> keys;
      decoder.feed(c.bytes.substr(0, cut), Clock::time_point{}, keys);
      decoder.feed(c.bytes.substr(cut), Clock::time_point{} + milliseconds(5), keys);
      EXPECT_EQ(keys, c.keys) << c.what << ", cut after " << cut;
    }
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (char byte : c.bytes) decoder.feed(std::string(1, byte), Clock::time_point{}, keys);
    EXPECT_EQ(keys, c.keys) << c.what << ", a byte at a time";
  }
}

TEST(KeyDecoder, MouseReportsOnlyWhenAskedForAndOnlyTheFirstButtonsPress) {
  struct Mouse {
    const char* what;
    std::string bytes;
    std::vector<Key> on, off;
  };
  const Key press_25_3 = Key::mouse_press(25, 3);
  const Mouse reports[] = {
      {"press", "\x1b[<0;3;25M", {press_25_3}, {}},
      {"press and release", "\x1b[<0;3;25M\x1b[<0;3;25m", {press_25_3}, {}},
      {"press with shift", "\x1b[<4;3;25M", {press_25_3}, {}},
      {"press with ctrl and meta", "\x1b[<24;3;25M", {press_25_3}, {}},
      {"far cell", "\x1b[<0;300;200M", {Key::mouse_press(200, 300)}, {}},
      {"release alone", "\x1b[<0;3;25m", {}, {}},
      {"middle button", "\x1b[<1;3;25M", {}, {}},
      {"right button", "\x1b[<2;3;25M", {}, {}},
      {"drag", "\x1b[<32;4;25M", {}, {}},
      {"wheel up", "\x1b[<64;3;25M", {}, {}},
      {"wheel down", "\x1b[<65;3;25M", {}, {}},
      {"column 0", "\x1b[<0;0;25M", {}, {}},
      {"two fields", "\x1b[<0;3M", {}, {}},
      {"four fields", "\x1b[<0;3;25;1M", {}, {}},
      {"empty button", "\x1b[<;3;25M", {}, {}},
      {"another final", "\x1b[<0;3;25u", {}, {}},
      {"the old form", "\x1b[M !!x", {C('x')}, {C(' '), C('!'), C('!'), C('x')}},
      {"between keys",
       "a\x1b[<0;10;19Mb",
       {C('a'), Key::mouse_press(19, 10), C('b')},
       {C('a'), C('b')}},
  };
  for (const Mouse& m : reports) {
    SCOPED_TRACE(m.what);
    for (bool mouse : {true, false}) {
      const std::vector<Key>& want = mouse ? m.on : m.off;
      for (std::size_t cut = 0; cut < m.bytes.size(); ++cut) {
        KeyDecoder decoder;
        decoder.set_mouse(mouse);
        std::vector<Key> keys;
        decoder.feed(m.bytes.substr(0, cut), Clock::time_point{}, keys);
        decoder.feed(m.bytes.substr(cut), Clock::time_point{} + milliseconds(5), keys);
        EXPECT_EQ(keys, want) << (mouse ? "asked for" : "not asked for") << ", cut after " << cut;
      }
    }
  }
}

TEST(KeyDecoder, MetaByteIsAltOnlyWhereTheLocaleIsNotUtf8) {
  struct Meta {
    std::string bytes;
    std::vector<Key> utf8, eight_bit;
  };
  const Meta metas[] = {
      {"\xb1", {bad}, {F(1)}},                       // Alt+1 as 0x80 + '1'; a stray byte in UTF-8
      {"\xb0", {bad}, {F(10)}},                      // Alt+0
      {"\xad\xbd", {bad, bad}, {F(11), F(12)}},      // Alt+- and Alt+=
      {"\xc2\xb2", {C(U'\u00b2')}, {C(U'\u00b2')}},  // a typed superscript two stays one
      {"\xc2\xb5", {C(U'\u00b5')}, {C(U'\u00b5')}},  // micro sign
      {"\xe1", {bad}, {bad}},                        // Alt+a: refused either way
  };
  for (const Meta& m : metas) {
    SCOPED_TRACE(::testing::PrintToString(m.bytes));
    for (bool utf8 : {true, false}) {
      KeyDecoder decoder;
      decoder.set_utf8(utf8);
      std::vector<Key> keys;
      decoder.feed(m.bytes, Clock::time_point{}, keys);
      decoder.expire(Clock::time_point{} + KeyDecoder::escape_timeout, keys);
      decoder.feed("x", Clock::time_point{} + KeyDecoder::escape_timeout, keys);
      std::vector<Key> want = utf8 ? m.utf8 : m.eight_bit;
      want.push_back(C('x'));
      EXPECT_EQ(keys, want) << (utf8 ? "UTF-8" : "8-bit");
    }
  }
}

TEST(KeyDecoder, ArrowsAreTheTrapsOnlyWithoutTheKittyProtocol) {
  struct Arrow {
    std::string bytes;
    KeyKind fallback, own;
  };
  const Arrow arrows[] = {
      {"\x1b[D", KeyKind::keypad_left, KeyKind::arrow_left},
      {"\x1b[C", KeyKind::keypad_right, KeyKind::arrow_right},
      {"\x1bOD", KeyKind::keypad_left, KeyKind::arrow_left},
      {"\x1bOC", KeyKind::keypad_right, KeyKind::arrow_right},
      {"\x1b[1;129D", KeyKind::keypad_left, KeyKind::arrow_left},
      {"\x1b[1;5C", KeyKind::keypad_right, KeyKind::arrow_right},
      {"\x1b[B", KeyKind::keypad_down, KeyKind::arrow_down},
      {"\x1bOB", KeyKind::keypad_down, KeyKind::arrow_down},
      {"\x1b[1;2B", KeyKind::keypad_down, KeyKind::arrow_down},
  };
  for (const Arrow& a : arrows) {
    EXPECT_EQ(decode(a.bytes, true), std::vector<Key>{K(a.fallback)}) << a.bytes.substr(1);
    EXPECT_EQ(decode(a.bytes, false), std::vector<Key>{K(a.own)}) << a.bytes.substr(1);
  }
  // The keypad stays the keypad either way.
  EXPECT_EQ(decode("\x1bOt\x1b[57418u\x1bOr\x1b[57420u", false),
            (std::vector<Key>{left, right, two, down}));
}

// A Latin-1 terminal sends e acute as the lone byte E9, the start of a three-byte UTF-8
// character: once the wait is over it is a byte of no character.
TEST(KeyDecoder, ACharacterCutShortIsAnInvalidByteAfterTheWait) {
  const Clock::time_point t0{};
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.feed("\xe9", t0, keys);
  EXPECT_TRUE(keys.empty());
  decoder.expire(t0 + KeyDecoder::escape_timeout, keys);
  EXPECT_EQ(keys, std::vector<Key>{bad});
  EXPECT_FALSE(decoder.has_pending());
}

TEST(KeyDecoder, LoneEscapeWaitsForTheTimeoutThenIsDropped) {
  const Clock::time_point t0{};
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.feed("\x1b", t0, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.has_pending());
  EXPECT_EQ(decoder.pending_deadline(), t0 + KeyDecoder::escape_timeout);
  decoder.expire(t0 + KeyDecoder::escape_timeout - milliseconds(1), keys);
  EXPECT_TRUE(decoder.has_pending());
  decoder.expire(t0 + KeyDecoder::escape_timeout, keys);
  EXPECT_TRUE(keys.empty()) << "a lone Esc is no key DURVO uses";
  EXPECT_FALSE(decoder.has_pending());
  EXPECT_EQ(decoder.pending_deadline(), Clock::time_point::max());
  decoder.feed("OP", t0 + milliseconds(30), keys);
  EXPECT_EQ(keys, (std::vector<Key>{C('O'), C('P')}));
}

TEST(KeyDecoder, EscThenADigitInAPersonsTimeIsAFunctionKey) {
  struct Arrival {
    std::string bytes;
    int at_ms;
  };
  struct EscCase {
    const char* what;
    std::vector<Arrival> arrivals;
    std::vector<Key> keys;
  };
  const int wait = static_cast<int>(KeyDecoder::function_key_wait.count());
  const std::string esc = "\x1b", kitty_esc = "\x1b[27u";
  const EscCase esc_cases[] = {
      {"Esc 1 at once", {{esc, 0}, {"1", 1}}, {F(1)}},
      {"Esc 1 after the short wait", {{esc, 0}, {"1", 30}}, {F(1)}},
      {"Esc 1 just in time", {{esc, 0}, {"1", wait - 1}}, {F(1)}},
      {"Esc 1 too late", {{esc, 0}, {"1", wait}}, {C('1')}},
      {"Esc 0", {{esc, 0}, {"0", 400}}, {F(10)}},
      {"Esc -", {{esc, 0}, {"-", 400}}, {F(11)}},
      {"Esc =", {{esc, 0}, {"=", 400}}, {F(12)}},
      {"Esc then two digits", {{esc, 0}, {"12", 400}}, {F(1), C('2')}},
      {"Esc then a letter, then a digit", {{esc, 0}, {"x", 100}, {"1", 200}}, {C('x'), C('1')}},
      {"Esc then Enter", {{esc, 0}, {"\r", 100}}, {enter}},
      {"Esc then a typed [", {{esc, 0}, {"[", 100}, {"1", 200}}, {C('['), C('1')}},
      {"Esc then F5, then a digit", {{esc, 0}, {"\x1b[15~", 100}, {"1", 200}}, {F(5), C('1')}},
      {"Esc then the keypad's 4", {{esc, 0}, {"\x1bOt", 100}}, {left}},
      {"Esc then Alt+2",
       {{esc, 0},
        {"\x1b"
         "2",
         100}},
       {F(2)}},
      {"Esc Esc: the wait counts from the second",
       {{esc, 0}, {esc, 600}, {"3", wait + 500}},
       {F(3)}},
      {"a sequence after a slow ESC", {{esc, 0}, {"[15~", 10}}, {F(5)}},
      {"kitty Esc 1", {{kitty_esc, 0}, {"\x1b[49;;49u", wait - 1}}, {F(1)}},
      {"kitty Esc 1 too late", {{kitty_esc, 0}, {"\x1b[49;;49u", wait}}, {C('1')}},
      {"kitty Esc NumLock, =", {{"\x1b[27;129u", 0}, {"=", 300}}, {F(12)}},
      {"kitty Esc, Shift held, =",
       {{kitty_esc, 0}, {"\x1b[57441u", 100}, {"\x1b[61;2;61u", 200}},
       {F(12)}},
      {"kitty Esc then a", {{kitty_esc, 0}, {"\x1b[97;;97u", 100}, {"1", 200}}, {C('a'), C('1')}},
  };
  for (const EscCase& c : esc_cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (const Arrival& a : c.arrivals)
      decoder.feed(a.bytes, Clock::time_point{} + milliseconds(a.at_ms), keys);
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(KeyDecoder, WaitAfterEscNeedsNoWakeUp) {
  // The backend wakes only for a partial sequence; the wait after Esc just ends unseen.
  const Clock::time_point t0{};
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.feed("\x1b", t0, keys);
  EXPECT_EQ(decoder.pending_deadline(), t0 + KeyDecoder::escape_timeout);
  decoder.expire(t0 + KeyDecoder::escape_timeout, keys);
  EXPECT_FALSE(decoder.has_pending());
  EXPECT_EQ(decoder.pending_deadline(), Clock::time_point::max());
  EXPECT_TRUE(decoder.after_escape());
  decoder.expire(t0 + KeyDecoder::function_key_wait, keys);
  EXPECT_FALSE(decoder.after_escape());
  EXPECT_TRUE(keys.empty());
}

TEST(KeyDecoder, RestOfASequenceBeforeTheTimeoutCompletesIt) {
  const Clock::time_point t0{};
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.feed("\x1b", t0, keys);
  decoder.feed("O", t0 + milliseconds(20), keys);
  // The timeout counts from the last byte, so a slow link that trickles bytes still works.
  decoder.feed("P", t0 + milliseconds(40), keys);
  EXPECT_EQ(keys, std::vector<Key>{F(1)});
}

TEST(KeyDecoder, BytesArrivingAfterTheTimeoutStartAfresh) {
  // The backend need not have called expire: feed looks at the time itself.
  const Clock::time_point t0{};
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.feed("\x1b[1", t0, keys);
  decoder.feed("5~x", t0 + milliseconds(200), keys);
  EXPECT_EQ(keys, (std::vector<Key>{C('5'), C('~'), C('x')}));
}

TEST(KeyDecoder, OverlongSequenceIsSkippedToItsFinalByte) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  std::string params(5000, '1');
  decoder.feed("\x1b[" + params.substr(0, 3000), Clock::time_point{}, keys);
  decoder.feed(params.substr(3000) + "~a", Clock::time_point{}, keys);
  EXPECT_EQ(keys, std::vector<Key>{C('a')});
  EXPECT_FALSE(decoder.has_pending());
}

TEST(KeyDecoder, TellsWhetherTheKittyReplyCameBeforeTheAttributes) {
  struct Reply {
    std::string bytes;
    bool kitty;
    std::vector<Key> keys;
  };
  const Reply replies[] = {
      {"\x1b[?0u\x1b[?62;c", true, {}},
      {"\x1b[?62;c\x1b[?0u", false, {}},
      {"\x1b[?62;c", false, {}},
      {"a\x1b[?0ub\x1b[?62;22c\x1bOt", true, {C('a'), C('b'), left}},
  };
  for (const Reply& r : replies) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    decoder.feed(r.bytes, Clock::time_point{}, keys);
    EXPECT_TRUE(decoder.replies().device_attributes);
    EXPECT_EQ(decoder.replies().kitty_before_attributes, r.kitty) << r.bytes.substr(1);
    EXPECT_EQ(keys, r.keys);
  }
}

TEST(KeyDecoder, RandomBytesNeitherCrashNorLeaveAnythingKept) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> byte(0, 255), length(1, 40);
  // Biased towards the bytes sequences are made of, so that parsing goes deep.
  const std::string alphabet = "\x1b[O;:?0123456789~uPRtDC\xc3\xa9\xe2\x82";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  KeyDecoder decoder;
  std::vector<Key> keys;
  Clock::time_point t{};
  for (int round = 0; round < 20000; ++round) {
    std::string chunk;
    int n = length(random);
    for (int i = 0; i < n; ++i) {
      chunk += (byte(random) & 1) ? alphabet[pick(random)] : static_cast<char>(byte(random));
    }
    decoder.feed(chunk, t, keys);
    t += milliseconds(byte(random) % 40);
    keys.clear();
  }
  decoder.expire(t + KeyDecoder::escape_timeout, keys);
  EXPECT_FALSE(decoder.has_pending());
}

// What a feed tells of its keys: how many lead as printable ASCII (which a line input then
// skips without a look), and whether a Ctrl-Z came (which the terminal then takes out).
TEST(KeyDecoder, TellsTheLeadingPrintableRunAndTheSuspendKeys) {
  struct RunCase {
    const char* name;
    std::string before;  // fed first, at t0
    std::string bytes;   // fed at t0 + 5 ms
    std::size_t run;
    std::size_t suspends;
  };
  const RunCase run_cases[] = {
      {"all printable", "", "abc d~", 6, 0},
      {"up to an Enter", "", "ab\rcd", 2, 0},
      {"a sequence first", "", "\x1bOPab", 0, 0},
      {"UTF-8 is not ASCII", "",
       "a\xc3\xa9"
       "b",
       1, 0},
      {"Ctrl-Z", "", "ab\x1a", 2, 1},
      {"kitty's Ctrl-Z", "", "\x1b[122;5u", 0, 1},
      {"after the Esc key the next may be a function key", "\x1b", "1ab", 0, 0},
      {"the rest of a sequence", "\x1b[1", "5~ab", 0, 0},
  };
  for (const RunCase& c : run_cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder(true);
    std::vector<Key> keys;
    decoder.feed(c.before, Clock::time_point{}, keys);
    keys.clear();
    decoder.feed(c.bytes, Clock::time_point{} + milliseconds(5), keys);
    ASSERT_LE(decoder.printable_run(), keys.size());
    EXPECT_EQ(decoder.printable_run(), c.run);
    for (std::size_t i = 0; i < decoder.printable_run(); ++i)
      EXPECT_TRUE(keys[i].is_printable_ascii()) << "key " << i;
    EXPECT_EQ(decoder.suspend_keys(), c.suspends);
  }
}

}  // namespace
}  // namespace durvo
