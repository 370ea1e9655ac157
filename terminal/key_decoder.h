// Turns the bytes a terminal sends into key events. Pure: bytes and the time they arrived
// in, keys out; owns the table of known sequences and the lone-ESC timeout. Only the
// terminal backend reads bytes and keeps the clock.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace durvo {

class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;

  // A partial sequence with no further byte for this long is given up. A lone ESC is the
  // Esc key then.
  static constexpr std::chrono::milliseconds escape_timeout{25};
  // After the Esc key, a digit, - or = that arrives within this time is a function key
  // (Esc 1..9, 0 are F1..F10, Esc - and Esc = F11 and F12); the Esc itself does nothing.
  // A person's pace, and longer than the 500 ms tmux waits by default before it passes a
  // lone Esc on.
  static constexpr std::chrono::milliseconds function_key_wait{1000};
  // The longest partial sequence kept; a longer one is skipped up to its final byte.
  static constexpr std::size_t max_pending = 64;
  // What a byte that is not UTF-8 is typed as: a character no line takes, so it is refused
  // with the bell like every other.
  static constexpr char32_t invalid_byte = U'\uFFFD';

  // `arrows_are_keypad`: the terminal cannot tell the keypad's cursor keys from the arrow
  // keys, so the arrows Left/Right/Down are decoded as the trappable keypad keys.
  explicit KeyDecoder(bool arrows_are_keypad = true) : arrows_are_keypad_(arrows_are_keypad) {}

  void set_arrows_are_keypad(bool on) { arrows_are_keypad_ = on; }
  bool arrows_are_keypad() const { return arrows_are_keypad_; }
  // `utf8`: the locale's character set is UTF-8, so a byte above 127 is part of a
  // character. Otherwise such a byte may be Alt with a key as the 8-bit meta byte (the key
  // plus 128), and Alt with a digit, - or = is the function key that Esc with it makes.
  void set_utf8(bool on) { utf8_ = on; }
  // `mouse`: the terminal was asked for mouse reports in the SGR form; a press of the first
  // button becomes a mouse_press key, every other report is dropped. Off, mouse reports
  // are unknown sequences like any other.
  void set_mouse(bool on) { mouse_ = on; }

  // Decodes `bytes`, which arrived at `now`, appending the keys they complete to `out`.
  // A sequence cut short at the end of `bytes` is kept for the next call; one kept past
  // the timeout is dropped before `bytes` are looked at.
  void feed(std::string_view bytes, Clock::time_point now, std::vector<Key>& out);

  // Gives up a kept partial sequence once the timeout has run out at `now`, and the wait
  // after the Esc key once that has. A character cut short is a byte that is no UTF-8 and
  // becomes one invalid_byte key; an escape sequence cut short is dropped, and a lone ESC
  // is the Esc key.
  void expire(Clock::time_point now, std::vector<Key>& out);

  // When the kept partial sequence times out; Clock::time_point::max() when none is kept.
  Clock::time_point pending_deadline() const;
  bool has_pending() const { return !pending_.empty() || skipping_; }
  // The Esc key came, and the next key may still make a function key of it. Nothing
  // happens when the wait runs out, so the backend need not wake for it.
  bool after_escape() const { return after_escape_; }

  // Replies to the terminal queries of start-up, seen among the keys (and not keys).
  struct Replies {
    bool kitty_flags = false;        // CSI ? flags u: the kitty keyboard protocol is there
    bool device_attributes = false;  // CSI ? ... c: the terminal's answer to CSI c
    bool kitty_before_attributes = false;
  };
  const Replies& replies() const { return replies_; }

  // How many of the keys the last feed appended, from the first, are printable ASCII
  // characters.
  std::size_t printable_run() const { return printable_run_; }

  // Ctrl-Z keys decoded so far: where this has not changed, the keys just decoded hold none.
  std::size_t suspend_keys() const { return suspend_keys_; }

 private:
  // What decode_units did: the bytes it used, and whether the Esc key is among the keys.
  struct Units {
    std::size_t used = 0;
    bool escape_key = false;
  };
  // Decodes the whole units at the front of `in` into `out`: printable runs at once (the
  // paste fast path), every other unit by decode_one and settle_unit_keys. The rest of
  // `in` is the start of a unit still arriving. `leading`: no key came before in this
  // feed, so a printable run at the front of `in` counts in printable_run_.
  Units decode_units(std::string_view in, bool leading, std::vector<Key>& out);
  std::size_t decode_one(std::string_view in, std::vector<Key>& out);
  std::size_t decode_high_byte(std::string_view in, std::vector<Key>& out) const;
  // The keys one unit gave, out[from..]: counts Ctrl-Z, turns the arrows into the keypad
  // keys where arrows_are_keypad_ says so, and says whether the Esc key is among them.
  bool settle_unit_keys(std::vector<Key>& out, std::size_t from);
  // Keeps `in` from `used` on for the next feed (`kept`: `in` is pending_ itself); a rest
  // longer than max_pending is given up and skipped up to its final byte.
  void keep_rest(std::string_view in, std::size_t used, bool kept);
  void escape_pressed(Clock::time_point at);
  void take_key_after_escape(std::vector<Key>& out, std::size_t first_new, Clock::time_point now);

  std::string pending_;
  Clock::time_point last_byte_{};
  bool skipping_ = false;  // inside an over-long sequence, dropping up to its final byte
  bool after_escape_ = false;
  Clock::time_point escape_until_{};
  bool arrows_are_keypad_;
  bool utf8_ = true;
  bool mouse_ = false;
  Replies replies_;
  std::size_t suspend_keys_ = 0;
  std::size_t printable_run_ = 0;
};

}  // namespace durvo
