// The reply rules of rigctld's default protocol for one get_freq: one line, a number or
// "RPRT n". Decides from the bytes alone; never reads, never throws.
#include "rig/rig_reply.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace durvo {

namespace {

RigReply garbage() {
  return {RigReply::Kind::garbage, 0, 0};
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Skips a run of digits from `i`; returns how many there were.
std::size_t skip_digits(std::string_view s, std::size_t& i) {
  std::size_t from = i;
  while (i < s.size() && is_digit(s[i])) ++i;
  return i - from;
}

// [+-] digits [. digits] [(e|E) [+-] digits], with at least one digit before the exponent.
bool is_decimal(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = skip_digits(s, i);
  if (i < s.size() && s[i] == '.') {
    ++i;
    digits += skip_digits(s, i);
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (skip_digits(s, i) == 0) return false;
  }
  return i == s.size();
}

RigReply frequency_line(std::string_view line) {
  if (!is_decimal(line)) return garbage();
  if (line.front() == '+') line.remove_prefix(1);  // from_chars takes no plus sign
  double hz = 0;
  auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), hz);
  if (error != std::errc() || end != line.data() + line.size() || !std::isfinite(hz)) {
    return garbage();  // beyond the range of a double
  }
  return {RigReply::Kind::frequency, hz, 0};
}

// "RPRT n": n a whole number of a few digits; 0 reports success, which answers no get.
RigReply report_line(std::string_view line) {
  constexpr std::string_view word = "RPRT ";
  line.remove_prefix(word.size());
  std::size_t i = 0;
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) ++i;
  std::size_t digits = skip_digits(line, i);
  if (digits == 0 || digits > 6 || i != line.size()) return garbage();
  if (line.front() == '+') line.remove_prefix(1);
  int code = 0;
  std::from_chars(line.data(), line.data() + line.size(), code);
  if (code == 0) return garbage();
  return {RigReply::Kind::error, 0, code};
}

}  // namespace

RigReply parse_rig_reply(std::string_view received) {
  std::size_t end = received.find('\n');
  std::string_view line = received.substr(0, end);
  // Text only: a control byte or an eight-bit byte is no daemon's reply, even half-way. A
  // CR may end the line (or what has come of it so far).
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if ((c < 0x20 || c > 0x7E) && !(c == '\r' && i + 1 == line.size())) return garbage();
  }
  // The CR before the LF belongs to the line's end, whether the LF has come yet or not, so
  // the limit counts the same bytes however the reply is split.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() >= max_reply_line) return garbage();
  if (end == std::string_view::npos) return RigReply{};
  if (end + 1 != received.size()) return garbage();  // more than the one line answered
  if (line.starts_with("RPRT ")) return report_line(line);
  return frequency_line(line);
}

}  // namespace durvo
