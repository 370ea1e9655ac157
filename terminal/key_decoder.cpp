// The table of known key sequences and the decoding of bytes into keys: sequences,
// characters, the lone-ESC timeout and the kitty forms.
#include "terminal/key_decoder.h"

#include <cstdint>
#include <iterator>
#include <optional>

#include "console/utf8.h"

namespace durvo {

namespace {

// ---------------------------------------------------------------------------------------
// The known keys. A sequence is CSI (ESC [), SS3 (ESC O) or the Linux console's
// ESC [ [ letter, then parameters and a final byte; a raw byte is a key on its own.
// ---------------------------------------------------------------------------------------

enum class Intro : std::uint8_t { raw, csi, ss3, linux_fn };

constexpr int any_number = -2;  // the row matches whatever the first parameter is

struct KnownKey {
  Intro intro;
  int number;       // raw: the byte; CSI: the first parameter (absent counts as 1), for
                    // the kitty forms (final 'u') the key code; SS3: ignored (modifiers)
  char final_byte;  // 0 for raw bytes
  bool needs_ctrl;  // kitty forms only: the row matches only with Ctrl held
  Key key;
};

constexpr Key fn(int n) {
  return Key::function(n);
}
constexpr Key ch(char32_t c) {
  return Key::character(c);
}
constexpr Key of(KeyKind k) {
  return Key::of(k);
}

// Esc or Alt with one of these keys is a function key: 1..9 and 0 are F1..F10, - and =
// F11 and F12, as they lie on the keyboard's top row. Every terminal delivers Esc, where
// many keep F1, F10 or F11 for themselves.
constexpr std::string_view function_key_chars = "1234567890-=";

// The function key that Esc or Alt with `c` stands for; 0 when none.
int function_key_for(char32_t c) {
  std::size_t at =
      c < 0x80 ? function_key_chars.find(static_cast<char>(c)) : std::string_view::npos;
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// The Esc key where it arrives as a sequence of its own, among the decoded keys until
// feed() takes it out: it only opens the wait for a function key.
constexpr Key escape_key = Key::function(0);

constexpr KnownKey known_keys[] = {
    // Raw bytes: every terminal in raw mode.
    {Intro::raw, 3, 0, false, of(KeyKind::ctrl_c)},
    {Intro::raw, 26, 0, false, of(KeyKind::suspend)},  // Ctrl-Z
    {Intro::raw, 13, 0, false, of(KeyKind::enter)},
    {Intro::raw, 10, 0, false, of(KeyKind::enter)},       // Ctrl-J, and pasted newlines
    {Intro::raw, 127, 0, false, of(KeyKind::backspace)},  // xterm, VTE, Konsole, kitty, Linux
    {Intro::raw, 8, 0, false, of(KeyKind::backspace)},    // terminals set to send ^H
    {Intro::raw, 9, 0, false, ch(U'\t')},

    // F1-F4 as SS3: xterm, VTE, Konsole, kitty without its protocol, tmux, screen.
    {Intro::ss3, 1, 'P', false, fn(1)},
    {Intro::ss3, 1, 'Q', false, fn(2)},
    {Intro::ss3, 1, 'R', false, fn(3)},
    {Intro::ss3, 1, 'S', false, fn(4)},
    // F1-F4 as CSI letter: kitty's protocol, and xterm's modified forms CSI 1 ; m P.
    {Intro::csi, 1, 'P', false, fn(1)},
    {Intro::csi, 1, 'Q', false, fn(2)},
    // kitty before 0.28 sends F3 as a bare CSI R; DURVO never asks for a cursor position
    // report (CSI row ; col R), so every CSI R is F3.
    {Intro::csi, any_number, 'R', false, fn(3)},
    {Intro::csi, 1, 'S', false, fn(4)},
    // F1-F4 as CSI n ~: rxvt; kitty's protocol sends F3 as CSI 13 ~.
    {Intro::csi, 11, '~', false, fn(1)},
    {Intro::csi, 12, '~', false, fn(2)},
    {Intro::csi, 13, '~', false, fn(3)},
    {Intro::csi, 14, '~', false, fn(4)},
    // F1-F5: the Linux console.
    {Intro::linux_fn, 1, 'A', false, fn(1)},
    {Intro::linux_fn, 1, 'B', false, fn(2)},
    {Intro::linux_fn, 1, 'C', false, fn(3)},
    {Intro::linux_fn, 1, 'D', false, fn(4)},
    {Intro::linux_fn, 1, 'E', false, fn(5)},
    // F5-F12: xterm, VTE, Konsole, kitty, rxvt, tmux, screen, the Linux console (F6 on),
    // modified forms CSI 15 ; m ~ included. On the Linux console Shift+F1/F2 are F11/F12.
    {Intro::csi, 15, '~', false, fn(5)},
    {Intro::csi, 17, '~', false, fn(6)},
    {Intro::csi, 18, '~', false, fn(7)},
    {Intro::csi, 19, '~', false, fn(8)},
    {Intro::csi, 20, '~', false, fn(9)},
    {Intro::csi, 21, '~', false, fn(10)},
    {Intro::csi, 23, '~', false, fn(11)},
    {Intro::csi, 24, '~', false, fn(12)},

    // Arrows: CSI in normal cursor mode (xterm, VTE, Konsole, the Linux console, kitty as
    // CSI 1 ; m D), SS3 in application cursor mode (xterm, tmux, screen).
    {Intro::csi, 1, 'D', false, of(KeyKind::arrow_left)},
    {Intro::csi, 1, 'C', false, of(KeyKind::arrow_right)},
    {Intro::ss3, 1, 'D', false, of(KeyKind::arrow_left)},
    {Intro::ss3, 1, 'C', false, of(KeyKind::arrow_right)},
    {Intro::csi, 1, 'B', false, of(KeyKind::arrow_down)},
    {Intro::ss3, 1, 'B', false, of(KeyKind::arrow_down)},

    // The application keypad (after ESC =): the Linux console, xterm (with numLock off
    // and the VT220 keypad), tmux when its outer terminal sends them. 4 and 6 are the
    // traps whatever NumLock says; 2 is the keypad's 2, which types 2 unless its trap is
    // armed; the others type what is printed on them.
    {Intro::ss3, 1, 't', false, of(KeyKind::keypad_left)},
    {Intro::ss3, 1, 'v', false, of(KeyKind::keypad_right)},
    {Intro::ss3, 1, 'r', false, Key::keypad_two()},
    {Intro::ss3, 1, 'p', false, ch(U'0')},
    {Intro::ss3, 1, 'q', false, ch(U'1')},
    {Intro::ss3, 1, 's', false, ch(U'3')},
    {Intro::ss3, 1, 'u', false, ch(U'5')},
    {Intro::ss3, 1, 'w', false, ch(U'7')},
    {Intro::ss3, 1, 'x', false, ch(U'8')},
    {Intro::ss3, 1, 'y', false, ch(U'9')},
    {Intro::ss3, 1, 'n', false, ch(U'.')},
    {Intro::ss3, 1, 'j', false, ch(U'*')},
    {Intro::ss3, 1, 'k', false, ch(U'+')},
    {Intro::ss3, 1, 'm', false, ch(U'-')},
    {Intro::ss3, 1, 'o', false, ch(U'/')},
    {Intro::ss3, 1, 'l', false, ch(U',')},
    {Intro::ss3, 1, 'M', false, of(KeyKind::enter)},
    {Intro::ss3, 1, 'X', false, ch(U'=')},

    // The kitty keyboard protocol (kitty, foot, Ghostty, Alacritty, WezTerm):
    // CSI code[:alternates] ; modifiers[:event] ; text u. Keys not listed here type their
    // text; modifier keys and other functional keys are dropped.
    {Intro::csi, 99, 'u', true, of(KeyKind::ctrl_c)},    // raises no signal under the protocol
    {Intro::csi, 122, 'u', true, of(KeyKind::suspend)},  // Ctrl-Z, likewise
    {Intro::csi, 13, 'u', false, of(KeyKind::enter)},
    {Intro::csi, 127, 'u', false, of(KeyKind::backspace)},
    {Intro::csi, 8, 'u', false, of(KeyKind::backspace)},
    {Intro::csi, 9, 'u', false, ch(U'\t')},
    {Intro::csi, 27, 'u', false, escape_key},
    {Intro::csi, 57403, 'u', false, of(KeyKind::keypad_left)},   // KP_4 (NumLock on)
    {Intro::csi, 57417, 'u', false, of(KeyKind::keypad_left)},   // KP_LEFT (NumLock off)
    {Intro::csi, 57405, 'u', false, of(KeyKind::keypad_right)},  // KP_6
    {Intro::csi, 57418, 'u', false, of(KeyKind::keypad_right)},  // KP_RIGHT
    {Intro::csi, 57401, 'u', false, Key::keypad_two()},          // KP_2
    {Intro::csi, 57420, 'u', false, of(KeyKind::keypad_down)},   // KP_DOWN
    {Intro::csi, 57399, 'u', false, ch(U'0')},
    {Intro::csi, 57400, 'u', false, ch(U'1')},
    {Intro::csi, 57402, 'u', false, ch(U'3')},
    {Intro::csi, 57404, 'u', false, ch(U'5')},
    {Intro::csi, 57406, 'u', false, ch(U'7')},
    {Intro::csi, 57407, 'u', false, ch(U'8')},
    {Intro::csi, 57408, 'u', false, ch(U'9')},
    {Intro::csi, 57409, 'u', false, ch(U'.')},
    {Intro::csi, 57410, 'u', false, ch(U'/')},
    {Intro::csi, 57411, 'u', false, ch(U'*')},
    {Intro::csi, 57412, 'u', false, ch(U'-')},
    {Intro::csi, 57413, 'u', false, ch(U'+')},
    {Intro::csi, 57414, 'u', false, of(KeyKind::enter)},  // KP_ENTER
    {Intro::csi, 57415, 'u', false, ch(U'=')},
    {Intro::csi, 57416, 'u', false, ch(U',')},
};

// The table's rows by introducer and final byte (for raw bytes, the byte): the first row
// of each pair and, for every row, the next one of its pair, so that a lookup reads only
// the rows it could match, in the table's order.
struct KeyIndex {
  static constexpr int none = -1;
  std::int16_t first[4][128];
  std::int16_t next[std::size(known_keys)];
};

constexpr KeyIndex make_key_index() {
  KeyIndex index{};
  for (auto& row : index.first)
    for (auto& f : row) f = KeyIndex::none;
  for (int i = static_cast<int>(std::size(known_keys)) - 1; i >= 0; --i) {
    const KnownKey& k = known_keys[i];
    int code = k.intro == Intro::raw ? k.number : k.final_byte;
    std::int16_t& first = index.first[static_cast<int>(k.intro)][code];
    index.next[i] = first;
    first = static_cast<std::int16_t>(i);
  }
  return index;
}

constexpr KeyIndex key_index = make_key_index();

const KnownKey* find_key(Intro intro, int number, char final_byte, bool ctrl) {
  int code = intro == Intro::raw ? number : final_byte;
  if (code < 0 || code >= 128) return nullptr;
  for (int i = key_index.first[static_cast<int>(intro)][code]; i != KeyIndex::none;
       i = key_index.next[i]) {
    const KnownKey& k = known_keys[i];
    if (k.number != any_number && k.number != number) continue;
    if (k.needs_ctrl && !ctrl) continue;
    return &k;
  }
  return nullptr;
}

constexpr unsigned char esc = 0x1b;

bool in_range(unsigned char c, unsigned char lo, unsigned char hi) {
  return c >= lo && c <= hi;
}
bool parameter_byte(unsigned char c) {
  return in_range(c, 0x30, 0x3f);
}
bool intermediate_byte(unsigned char c) {
  return in_range(c, 0x20, 0x2f);
}
bool final_byte(unsigned char c) {
  return in_range(c, 0x40, 0x7e);
}

// A code point DURVO can take as a typed character: no controls, no surrogates.
bool typeable(long cp) {
  if (cp == U'\t') return true;
  if (cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp < 0xa0)) return false;
  if (cp >= 0xd800 && cp <= 0xdfff) return false;
  return cp <= 0x10ffff;
}

// kitty numbers its functional keys (keypad, modifiers, media keys) in this private-use
// range; those not in the table are dropped, never typed.
bool kitty_functional(long code) {
  return code >= 57344 && code <= 63743;
}

// Parameters "a:b;c;d:e" as fields of sub-parameters; an empty one is -1. Returns false
// for bytes that belong in no parameter list.
using Fields = std::vector<std::vector<long>>;
bool parse_fields(std::string_view params, Fields& fields) {
  constexpr long too_big = 100'000'000;  // beyond every key code; stops overflow
  fields.assign(1, std::vector<long>{-1});
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      long& v = fields.back().back();
      if (v < 0) v = 0;
      if (v < too_big) v = v * 10 + (c - '0');
    } else if (c == ':') {
      fields.back().push_back(-1);
    } else if (c == ';') {
      fields.push_back(std::vector<long>{-1});
    } else {
      return false;
    }
  }
  return true;
}

// A terminal's reply to a query of start-up, CSI ? ... u (the kitty protocol's flags) or
// CSI ? ... c (the device attributes): noted in `replies`, no key.
void note_reply(char final_ch, KeyDecoder::Replies& replies) {
  if (final_ch == 'u') replies.kitty_flags = true;
  if (final_ch == 'c' && !replies.device_attributes) {
    replies.device_attributes = true;
    replies.kitty_before_attributes = replies.kitty_flags;
  }
}

// A sequence of the table other than the kitty form: its introducer, its first parameter
// (absent counts as 1; SS3 parameters are only modifiers, so SS3 always counts as 1) and
// its final byte. A sequence the table does not know gives no key.
void table_key(Intro intro, const Fields& fields, char final_ch, std::vector<Key>& out) {
  const long first = intro == Intro::csi && fields[0][0] >= 0 ? fields[0][0] : 1;
  if (const KnownKey* k = find_key(intro, static_cast<int>(first), final_ch, false)) {
    out.push_back(k->key);
  }
}

// The modifiers of a kitty key event, CSI code ; modifiers[:event] ... u, as bits: shift 1,
// alt 2, ctrl 4, super 8, hyper 16, meta 32. The lock states, caps lock 64 and num lock
// 128, say nothing about the key pressed and are left out. Empty for a key release.
std::optional<long> kitty_press_modifiers(const Fields& fields) {
  if (fields.size() < 2) return 0;
  const std::vector<long>& field = fields[1];
  if (field.size() > 1 && field[1] == 3) return std::nullopt;  // the event: a release
  const long modifiers = field[0] >= 1 ? field[0] : 1;         // the field is 1 + bits
  return (modifiers - 1) & ~(64L | 128L);
}

// What a kitty key event with at most Shift held types: the characters of its text field
// where the terminal sends one; else the key's code, or with Shift the shifted key the
// terminal names. Only characters a line could take are typed; a Tab only as a text.
void kitty_text(const Fields& fields, long code, bool shift, std::vector<Key>& out) {
  if (fields.size() > 2) {
    for (long cp : fields[2]) {
      if (typeable(cp)) out.push_back(Key::character(static_cast<char32_t>(cp)));
    }
    return;
  }
  long cp = code;
  if (shift && fields[0].size() > 1 && fields[0][1] > 0) cp = fields[0][1];
  if (typeable(cp) && cp != U'\t') out.push_back(Key::character(static_cast<char32_t>(cp)));
}

// The kitty keyboard protocol's form, CSI code[:shifted[:base]] ; modifiers[:event] ; text
// u: a key of the table (Ctrl-C and Ctrl-Z only with Ctrl), Alt with a digit, - or = as
// the function key, else the text typed with at most Shift held. A release, a combination
// with Ctrl, Alt, Super and the like, and kitty's other functional keys give no key.
void kitty_key(const Fields& fields, std::vector<Key>& out) {
  const long code = fields[0][0];
  if (code < 0) return;
  const std::optional<long> bits = kitty_press_modifiers(fields);
  if (!bits) return;
  constexpr long shift = 1, alt = 2, ctrl = 4;
  if (const KnownKey* k = find_key(Intro::csi, static_cast<int>(code), 'u', (*bits & ctrl) != 0)) {
    out.push_back(k->key);
    return;
  }
  if (*bits == alt && function_key_for(static_cast<char32_t>(code)) != 0) {
    out.push_back(fn(function_key_for(static_cast<char32_t>(code))));
    return;
  }
  if ((*bits & ~shift) != 0 || kitty_functional(code)) return;
  kitty_text(fields, code, (*bits & shift) != 0, out);
}

// A complete CSI or SS3 sequence: its parameters, intermediate bytes and final byte. A
// reply to a start-up query is noted; parameters that are no list of numbers (private
// markers and the like) and intermediate bytes make no key.
void finish_sequence(Intro intro, std::string_view params, std::string_view intermediates,
                     char final_ch, std::vector<Key>& out, KeyDecoder::Replies& replies) {
  if (intro == Intro::csi && params.starts_with('?')) {
    note_reply(final_ch, replies);
    return;
  }
  if (!intermediates.empty()) return;
  Fields fields;
  if (!parse_fields(params, fields)) return;
  if (intro == Intro::csi && final_ch == 'u') {
    kitty_key(fields, out);
  } else {
    table_key(intro, fields, final_ch, out);
  }
}

// A mouse report in the SGR form, CSI < button ; column ; row M (a press) or m (a
// release). Only a press of the first button is a key; modifier bits (shift 4, meta 8,
// ctrl 16) are ignored, motion (32), the wheel (64) and the other buttons are dropped.
void mouse_report(std::string_view params, char final_ch, std::vector<Key>& out) {
  Fields fields;
  if (final_ch != 'M' || !parse_fields(params, fields) || fields.size() != 3) return;
  long button = fields[0][0], column = fields[1][0], row = fields[2][0];
  constexpr long modifier_bits = 4 | 8 | 16;
  if (button < 0 || (button & ~modifier_bits) != 0 || column < 1 || row < 1) return;
  out.push_back(Key::mouse_press(static_cast<int>(row), static_cast<int>(column)));
}

// The escape sequences below take `in` from its ESC on and return the bytes they used, or
// 0 when `in` holds only the start of the sequence.

// ESC with a key that opens no sequence: Alt with a digit, - or = as most terminals send
// it, ESC first, is the function key; with any other key the ESC is dropped and the key
// decoded on its own.
std::size_t escape_with_key(std::string_view in, std::vector<Key>& out) {
  if (int n = function_key_for(static_cast<unsigned char>(in[1]))) {
    out.push_back(fn(n));
    return 2;
  }
  return 1;
}

// The Linux console's function keys, ESC [ [ letter. Broken off by a byte that is no final
// byte, the three before it are dropped.
std::size_t linux_function_key(std::string_view in, std::vector<Key>& out) {
  if (in.size() < 4) return 0;
  if (!final_byte(static_cast<unsigned char>(in[3]))) return 3;
  if (const KnownKey* k = find_key(Intro::linux_fn, 1, in[3], false)) out.push_back(k->key);
  return 4;
}

// A CSI or SS3 sequence: parameter bytes, intermediate bytes, a final byte. Broken off by
// another byte, what came before that byte is dropped. With `mouse`, CSI < ... is a mouse
// report in the SGR form.
std::size_t decode_sequence(Intro intro, std::string_view in, std::vector<Key>& out,
                            KeyDecoder::Replies& replies, bool mouse) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(in[i]); };
  std::size_t i = 2;
  while (i < in.size() && parameter_byte(at(i))) ++i;
  const std::size_t params_end = i;
  while (i < in.size() && intermediate_byte(at(i))) ++i;
  if (i == in.size()) return 0;
  if (!final_byte(at(i))) return i;
  const std::string_view params = in.substr(2, params_end - 2);
  if (mouse && params.starts_with('<') && params_end == i) {
    mouse_report(params.substr(1), in[i], out);
  } else {
    finish_sequence(intro, params, in.substr(params_end, i - params_end), in[i], out, replies);
  }
  return i + 1;
}

// ESC [: the Linux console's ESC [ [ letter, the old mouse form CSI M and three bytes (with
// `mouse`: from a terminal that ignored the request for the SGR form, dropped whole so that
// its bytes type nothing), or a sequence with parameters.
std::size_t decode_csi(std::string_view in, std::vector<Key>& out, KeyDecoder::Replies& replies,
                       bool mouse) {
  if (in.size() > 2 && in[2] == '[') return linux_function_key(in, out);
  if (mouse && in.size() > 2 && in[2] == 'M') {
    constexpr std::size_t x10_length = 6;
    return in.size() < x10_length ? 0 : x10_length;
  }
  return decode_sequence(Intro::csi, in, out, replies, mouse);
}

// ESC at the front of `in`: a CSI or SS3 sequence, or ESC with a key.
std::size_t decode_escape(std::string_view in, std::vector<Key>& out, KeyDecoder::Replies& replies,
                          bool mouse) {
  if (in.size() < 2) return 0;
  if (in[1] == '[') return decode_csi(in, out, replies, mouse);
  if (in[1] == 'O') return decode_sequence(Intro::ss3, in, out, replies, false);
  return escape_with_key(in, out);
}

// A character beyond ASCII, whatever it is: the line input decides what it takes. An
// ill-formed start is one invalid_byte key, and the byte that broke it is read again; an
// incomplete one waits for more bytes.
std::size_t decode_utf8_key(std::string_view in, std::vector<Key>& out) {
  const Utf8Char c = decode_utf8(in);
  switch (c.status) {
    case Utf8Status::incomplete:
      return 0;
    case Utf8Status::ill_formed:
      out.push_back(Key::character(KeyDecoder::invalid_byte));
      return c.length;
    case Utf8Status::good:
      break;
  }
  out.push_back(Key::character(c.value));
  return c.length;
}

bool printable_ascii(char c) {
  return static_cast<unsigned char>(c) - 0x20u < 0x5fu;
}

// The paste fast path. Printable ASCII, the bulk of anything typed or pasted, is a
// character of its own: the run of it that begins at `pos` (a printable byte) goes into
// `out` at once. Returns where the run ends.
std::size_t take_printable_run(std::string_view in, std::size_t pos, std::vector<Key>& out) {
  out.reserve(out.size() + (in.size() - pos));
  do {
    out.push_back(Key::character(static_cast<unsigned char>(in[pos++])));
  } while (pos < in.size() && printable_ascii(in[pos]));
  return pos;
}

// Arrows as the keypad: where the terminal cannot tell the keypad's cursor keys from the
// arrow keys, Left, Right and Down are the trappable keypad keys (Down as the keypad's
// cursor-down, which types nothing). Every other key stays.
Key arrow_as_keypad(Key key) {
  if (key.kind == KeyKind::arrow_left) return Key::of(KeyKind::keypad_left);
  if (key.kind == KeyKind::arrow_right) return Key::of(KeyKind::keypad_right);
  if (key.kind == KeyKind::arrow_down) return Key::of(KeyKind::keypad_down);
  return key;
}

}  // namespace

void KeyDecoder::expire(Clock::time_point now, std::vector<Key>& out) {
  if (has_pending() && now - last_byte_ >= escape_timeout) {
    if (!skipping_ && static_cast<unsigned char>(pending_[0]) >= 0x80) {
      out.push_back(Key::character(invalid_byte));
      after_escape_ = false;  // a key after Esc, if one came before it
    }
    // Nothing followed the ESC byte at a terminal's pace: it was the Esc key.
    if (pending_.size() == 1 && pending_[0] == static_cast<char>(esc) && !skipping_)
      escape_pressed(last_byte_);
    pending_.clear();
    skipping_ = false;
  }
  if (after_escape_ && now >= escape_until_) after_escape_ = false;
}

void KeyDecoder::escape_pressed(Clock::time_point at) {
  after_escape_ = true;
  escape_until_ = at + function_key_wait;
}

// Takes the Esc keys out of the keys decoded from `first_new` on, and makes the key after
// each a function key when it is a digit, - or = typed in time. Any other key after Esc
// acts as it would without it.
void KeyDecoder::take_key_after_escape(std::vector<Key>& out, std::size_t first_new,
                                       Clock::time_point now) {
  std::size_t kept = first_new;
  for (std::size_t k = first_new; k < out.size(); ++k) {
    Key key = out[k];
    if (key == escape_key) {
      escape_pressed(now);
      continue;
    }
    if (after_escape_) {
      after_escape_ = false;
      int n = key.kind == KeyKind::character ? function_key_for(key.ch) : 0;
      if (n != 0) key = fn(n);
    }
    out[kept++] = key;
  }
  out.resize(kept);
}

KeyDecoder::Clock::time_point KeyDecoder::pending_deadline() const {
  if (!has_pending()) return Clock::time_point::max();
  return last_byte_ + escape_timeout;
}

void KeyDecoder::feed(std::string_view bytes, Clock::time_point now, std::vector<Key>& out) {
  printable_run_ = 0;
  const std::size_t before = out.size();
  expire(now, out);
  if (bytes.empty()) return;
  last_byte_ = now;
  // Nothing kept from before: decode straight from `bytes` and keep only an unfinished rest.
  const bool kept = !pending_.empty();
  if (kept) pending_.append(bytes);
  const std::string_view in = kept ? std::string_view(pending_) : bytes;
  const std::size_t first_new = out.size();
  const bool key_after_escape = after_escape_;  // the first key may make a function key
  const Units units = decode_units(in, out.size() == before, out);
  keep_rest(in, units.used, kept);
  if (units.escape_key || key_after_escape) {
    take_key_after_escape(out, first_new, now);
    printable_run_ = 0;  // the key after Esc may have become a function key
  }
}

// decode_units and its steps are inline: feed alone calls them, and the optimiser then
// keeps the loop as tight as one function's would be, with no call per unit.
inline KeyDecoder::Units KeyDecoder::decode_units(std::string_view in, bool leading,
                                                  std::vector<Key>& out) {
  bool escape = false;
  std::size_t pos = 0;
  while (pos < in.size()) {
    if (!skipping_ && printable_ascii(in[pos])) {
      const std::size_t end = take_printable_run(in, pos, out);
      if (leading) printable_run_ += end - pos;
      pos = end;
      continue;
    }
    leading = false;
    const std::size_t from = out.size();
    const std::size_t used = decode_one(in.substr(pos), out);
    if (used == 0) break;  // the start of a unit whose rest has not arrived
    pos += used;
    if (settle_unit_keys(out, from)) escape = true;
  }
  return {pos, escape};
}

inline bool KeyDecoder::settle_unit_keys(std::vector<Key>& out, std::size_t from) {
  bool escape = false;
  for (std::size_t k = from; k < out.size(); ++k) {
    if (out[k] == escape_key) escape = true;
    if (out[k].kind == KeyKind::suspend) ++suspend_keys_;
    if (arrows_are_keypad_) out[k] = arrow_as_keypad(out[k]);
  }
  return escape;
}

inline void KeyDecoder::keep_rest(std::string_view in, std::size_t used, bool kept) {
  if (kept) {
    pending_.erase(0, used);
  } else {
    pending_.assign(in.substr(used));
  }
  if (pending_.size() > max_pending) {
    pending_.clear();
    skipping_ = true;
  }
}

// Decodes the unit at the front of `in` and returns the bytes it used (at least one), or 0
// when `in` holds only the start of a unit.
std::size_t KeyDecoder::decode_one(std::string_view in, std::vector<Key>& out) {
  auto c = static_cast<unsigned char>(in[0]);
  if (skipping_) {
    if (parameter_byte(c) || intermediate_byte(c)) return 1;
    skipping_ = false;
    if (final_byte(c)) return 1;
  }
  if (c == esc) return decode_escape(in, out, replies_, mouse_);
  if (c >= 0x80) return decode_high_byte(in, out);
  // Other control bytes are characters too, refused by the line input with the bell.
  const KnownKey* k = find_key(Intro::raw, c, 0, false);
  out.push_back(k ? k->key : Key::character(c));
  return 1;
}

// A byte above 127 at the front of `in`: in a UTF-8 locale the start of a character; else
// it may be the 8-bit meta byte, Alt with a key, and Alt with a digit, - or = is the
// function key. Returns the bytes used, 0 while a character is cut short.
std::size_t KeyDecoder::decode_high_byte(std::string_view in, std::vector<Key>& out) const {
  const auto c = static_cast<unsigned char>(in[0]);
  if (!utf8_ && function_key_for(c & 0x7f) != 0) {
    out.push_back(fn(function_key_for(c & 0x7f)));
    return 1;
  }
  return decode_utf8_key(in, out);
}

}  // namespace durvo
