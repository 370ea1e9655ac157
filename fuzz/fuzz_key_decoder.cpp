// Bytes in, keys out: the key decoder on any input, split into reads at any points and
// arriving at any pace, with and without mouse reports, in a UTF-8 locale and in another.
// It must never hang or keep a partial sequence past the escape wait, must give the same
// keys however the same bytes are split into reads, and must give only keys that exist;
// what it says of the keys of each read (a printable run, Ctrl-Z) must be true.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "terminal/key_decoder.h"

namespace {

using durvo::Key;
using durvo::KeyDecoder;
using durvo::KeyKind;
using Clock = KeyDecoder::Clock;

void check_key(const Key& k) {
  switch (k.kind) {
    case KeyKind::character:
      if (k.ch > 0x10FFFF || (k.ch >= 0xD800 && k.ch <= 0xDFFF)) std::abort();
      break;
    case KeyKind::function:
      if (k.number < 1 || k.number > 12) std::abort();
      break;
    case KeyKind::mouse_press:
      if (k.row < 1 || k.column < 1) std::abort();
      break;
    case KeyKind::keypad_down:  // the digit's forms type 2, Down's nothing
      if (k.ch != 0 && k.ch != U'2') std::abort();
      break;
    case KeyKind::enter:
    case KeyKind::backspace:
    case KeyKind::ctrl_c:
    case KeyKind::keypad_left:
    case KeyKind::keypad_right:
    case KeyKind::arrow_left:
    case KeyKind::arrow_right:
    case KeyKind::arrow_down:
    case KeyKind::suspend:
      break;
    default:
      std::abort();
  }
}

struct Settings {
  bool arrows_are_keypad, mouse, utf8;
};

KeyDecoder make_decoder(const Settings& settings) {
  KeyDecoder decoder(settings.arrows_are_keypad);
  decoder.set_mouse(settings.mouse);
  decoder.set_utf8(settings.utf8);
  return decoder;
}

// Feeds `bytes` in reads whose lengths come from `cuts`, all at the same moment, and lets
// the escape wait run out at the end.
std::vector<Key> decode(std::string_view bytes, std::string_view cuts, const Settings& settings) {
  KeyDecoder decoder = make_decoder(settings);
  std::vector<Key> keys;
  Clock::time_point t{};
  std::size_t at = 0, cut = 0;
  while (at < bytes.size()) {
    std::size_t n = cuts.empty() ? bytes.size()
                                 : 1 + static_cast<unsigned char>(cuts[cut++ % cuts.size()]) % 16;
    if (n > bytes.size() - at) n = bytes.size() - at;
    const std::size_t had = keys.size();
    const std::size_t suspends = decoder.suspend_keys();
    decoder.feed(bytes.substr(at, n), t, keys);
    at += n;
    // The run it reports leads the keys it just made and is printable ASCII; where it
    // says no Ctrl-Z came, none did.
    if (decoder.printable_run() > keys.size() - had) std::abort();
    for (std::size_t k = had; k < had + decoder.printable_run(); ++k) {
      if (!keys[k].is_printable_ascii()) std::abort();
    }
    if (decoder.suspend_keys() == suspends) {
      for (std::size_t k = had; k < keys.size(); ++k)
        if (keys[k].kind == KeyKind::suspend) std::abort();
    }
    // A kept partial sequence is given up no later than the escape wait after its byte.
    if (decoder.has_pending() && decoder.pending_deadline() > t + KeyDecoder::escape_timeout)
      std::abort();
  }
  Clock::time_point end = t + KeyDecoder::escape_timeout;
  decoder.expire(end, keys);
  if (decoder.has_pending()) std::abort();
  // After the wait, the decoder is back at the start: Enter is Enter.
  std::vector<Key> after;
  decoder.feed("\r", end + std::chrono::milliseconds(1), after);
  if (after.size() != 1 || after[0].kind != KeyKind::enter) std::abort();
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Settings settings{(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) == 0};
  std::size_t ncuts = data[1] % 8;
  if (size < 2 + ncuts) return 0;
  std::string_view cuts(reinterpret_cast<const char*>(data + 2), ncuts);
  std::string_view bytes(reinterpret_cast<const char*>(data + 2 + ncuts), size - 2 - ncuts);

  std::vector<Key> whole = decode(bytes, {}, settings);
  for (const Key& k : whole) check_key(k);
  if (whole.size() > bytes.size()) std::abort();
  // Sequences may be split across reads. (Past max_pending bytes a malformed sequence is
  // skipped by a rule of its own, which may end it a byte apart; that is garbage either way.)
  if (!cuts.empty() && bytes.size() <= KeyDecoder::max_pending) {
    std::vector<Key> split = decode(bytes, cuts, settings);
    if (split != whole) std::abort();
  }

  // The same bytes one by one, each after a pause longer than the escape wait: whatever
  // is cut off is given up, and nothing is left over at the end.
  KeyDecoder slow = make_decoder(settings);
  std::vector<Key> keys;
  Clock::time_point t{};
  for (char c : bytes) {
    slow.feed(std::string_view(&c, 1), t, keys);
    t += KeyDecoder::escape_timeout + std::chrono::milliseconds(1);
  }
  slow.expire(t, keys);
  if (slow.has_pending()) std::abort();
  for (const Key& k : keys) check_key(k);
  return 0;
}
