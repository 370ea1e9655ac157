// What rigctld answers to a frequency request, read from the bytes received so far. Pure:
// bytes in, a frequency, an error code, "need more" or "garbage" out; the socket is the
// client's.
#pragma once

#include <cstddef>
#include <string_view>

namespace durvo {

// The one request DURVO sends: rigctld's get_freq in its short form, which every daemon
// that speaks the protocol takes. It only reads; nothing that sets the radio is ever sent.
inline constexpr std::string_view frequency_request = "f\n";

// A reply line of this many bytes or more, its CR LF not counted, is not rigctld's.
inline constexpr std::size_t max_reply_line = 64;

struct RigReply {
  enum class Kind {
    need_more,  // no whole line yet, and what there is may still become a reply
    frequency,  // one line holding a number: `hz`, finite
    error,      // one line "RPRT n", n not 0: `code` is n (hamlib's error number)
    garbage,    // anything else: a line that is neither, more than one line, a line too long
  };
  Kind kind = Kind::need_more;
  double hz = 0;
  int code = 0;
};

// The answer to one request is exactly one line ending in LF (one CR before it is
// dropped): a decimal number (sign, digits, an optional fraction and exponent) or "RPRT n".
// `received` is every byte read since the request was sent.
RigReply parse_rig_reply(std::string_view received);

}  // namespace durvo
