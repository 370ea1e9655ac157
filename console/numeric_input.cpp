#include "console/numeric_input.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "console/console.h"

namespace durvo {

namespace {

constexpr long long max_exponent = 32767;
constexpr int max_significant = 18;

// Blanks between items and around a number; a decimal number also ignores the carriage
// return, wherever it stands in it.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool is_decimal_blank(char c) {
  return is_blank(c) || c == '\r';
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

// The type mark after a whole number: "!" and "#" change nothing, "%" wants a 16-bit and
// "&" a 32-bit whole number. Moves `i` past a mark; false when the mark does not fit.
bool take_type_mark(std::string_view text, std::size_t& i, bool whole, long long value) {
  if (i >= text.size()) return true;
  switch (text[i]) {
    case '!':
    case '#':
      ++i;
      return true;
    case '%':
      ++i;
      return whole && value >= -32768 && value <= 32767;
    case '&':
      ++i;
      return whole && value >= -2147483648LL && value <= 2147483647LL;
    default:
      return true;
  }
}

// The nearest single to mantissa x 10^exponent (mantissa of at most 18 digits, not 0),
// through the nearest double. False when it rounds beyond the largest single.
bool to_single(std::uint64_t mantissa, long long exponent, int digits, float& out) {
  long long places = digits + exponent;  // 10^(places-1) <= value < 10^places
  if (places > 39) return false;         // at least 1E+39
  if (places < -46) {                    // below 1E-46: nearer 0 than the least single
    out = 0;
    return true;
  }
  char buf[48] = {};
  char* end = std::to_chars(buf, buf + 20, mantissa).ptr;  // at most 18 digits
  *end = 'e';
  end = std::to_chars(end + 1, buf + sizeof buf, exponent).ptr;
  double d = 0;
  std::from_chars(buf, end, d);
  // Halfway between the largest single and 2^128 and beyond rounds to infinity.
  constexpr double overflow_bound = 0x1.ffffffp+127;
  if (d >= overflow_bound) return false;
  constexpr double largest = std::numeric_limits<float>::max();
  out = d > largest ? std::numeric_limits<float>::max() : static_cast<float>(d);
  return true;
}

ScanResult scan_decimal(std::string_view text, std::size_t i) {
  const std::size_t n = text.size();
  auto peek = [&]() -> char {
    while (i < n && is_decimal_blank(text[i])) ++i;
    return i < n ? text[i] : '\0';
  };

  bool negative = false;
  char c = peek();
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++i;
  }

  std::uint64_t mantissa = 0;
  int significant = 0;
  long long shift = 0;  // power of ten by which the kept digits are scaled
  bool point = false;
  bool any_digit = false;
  for (;;) {
    c = peek();
    if (c >= '0' && c <= '9') {
      any_digit = true;
      if (significant == 0 && c == '0') {
        if (point) --shift;
      } else if (significant < max_significant) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        ++significant;
        if (point) --shift;
      } else if (!point) {
        ++shift;  // a digit beyond the first 18 counts as 0 but still places the point
      }
      ++i;
    } else if (c == '.' && !point) {
      point = true;
      ++i;
    } else if (c == '.' && !any_digit) {
      ++i;  // a second point before any digit is part of a number that has no digit
      break;
    } else {
      break;
    }
  }

  bool exponent_written = false;
  long long exponent = 0;
  c = peek();
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    exponent_written = true;
    ++i;
    bool exponent_negative = false;
    c = peek();
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      ++i;
    }
    while ((c = peek()) >= '0' && c <= '9') {
      exponent = std::min(exponent * 10 + (c - '0'), max_exponent);
      ++i;
    }
    if (exponent_negative) exponent = -exponent;
  }

  ScanResult r;
  float magnitude = 0;
  bool fits = mantissa == 0 || to_single(mantissa, exponent + shift, significant, magnitude);

  // The written whole number, for the type marks; beyond 18 digits it is out of every range.
  bool whole = !point && !exponent_written && shift == 0;
  long long written =
      negative ? -static_cast<long long>(mantissa) : static_cast<long long>(mantissa);
  peek();
  bool mark_fits = take_type_mark(text, i, whole, written);
  peek();
  r.terminator = i;

  if (!fits) {
    r.status = ScanStatus::overflow;
  } else if (!mark_fits) {
    r.status = ScanStatus::type_mismatch;
  } else if (magnitude != 0) {
    r.value = negative ? -magnitude : magnitude;
  }
  return r;
}

// "&H" hexadecimal, "&O" or a plain "&" octal, from the "&" at `i`. No blanks inside.
ScanResult scan_radix(std::string_view text, std::size_t i) {
  const std::size_t n = text.size();
  ++i;
  int base = 8;
  if (i < n && (text[i] == 'H' || text[i] == 'h')) {
    base = 16;
    ++i;
  } else if (i < n && (text[i] == 'O' || text[i] == 'o')) {
    ++i;
  }
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint64_t digits = 0;
  bool beyond_32_bits = false;
  for (int d; i < n && (d = digit_value(text[i])) < base; ++i) {
    digits = digits * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    if (digits > 0xFFFFFFFFu) {
      beyond_32_bits = true;
      digits = 0xFFFFFFFFu;  // keeps the loop free of wrap-around; the value is refused
    }
  }
  long long value = static_cast<long long>(digits);
  if (!negative && value >= 32768 && value <= 65535) value -= 65536;
  if (negative) value = -value;

  ScanResult r;
  bool mark_fits = take_type_mark(text, i, true, value);
  while (i < n && is_blank(text[i])) ++i;
  r.terminator = i;
  if (beyond_32_bits) {
    r.status = ScanStatus::overflow;
  } else if (!mark_fits) {
    r.status = ScanStatus::type_mismatch;
  } else {
    r.value = static_cast<float>(value);
  }
  return r;
}

}  // namespace

ScanResult scan_number(std::string_view text, std::size_t pos) {
  std::size_t i = pos < text.size() ? pos : text.size();
  while (i < text.size() && is_blank(text[i])) ++i;
  if (i < text.size() && text[i] == '&') return scan_radix(text, i);
  return scan_decimal(text, i);
}

float read_number(Console& console, std::string_view prompt,
                  const std::function<bool(float)>& fits) {
  float value = 0;
  {
    // One console operation: no trap handler runs until the line is accepted.
    Console::Step step(console);
    for (;;) {
      std::string line = console.read_raw_line(prompt, false);
      ScanResult r = scan_number(line);
      if (r.status == ScanStatus::good && r.terminator == line.size()) {
        if (!fits || fits(r.value)) {
          value = r.value;
          break;
        }
        r.status = ScanStatus::overflow;
      }
      // Enter left the cursor on the row below the line; that row stays as it was.
      if (r.status != ScanStatus::good) {
        console.print_text("", LineEnd::newline);
        console.print_text(message_of(r.status), LineEnd::stay);
      }
      console.print_text("", LineEnd::newline);
      console.print_text("Redo from start", LineEnd::newline);
    }
  }
  // A trap pressed while the line was read runs before the caller uses the value.
  console.step_boundary();
  return value;
}

// ---------------------------------------------------------------------------------------
// Data items

DataCursor::DataCursor(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines_.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

bool DataCursor::at_end() const {
  return line_ >= lines_.size();
}

struct DataItemReader {
  static DataItem read(DataCursor& cursor, ItemKind kind) {
    DataItem item;
    if (cursor.at_end()) {
      item.status = DataStatus::out_of_data;
      return item;
    }
    std::string_view line = cursor.lines_[cursor.line_];
    std::size_t i = std::min(cursor.column_, line.size());
    while (i < line.size() && is_blank(line[i])) ++i;

    if (kind == ItemKind::number) {
      ScanResult r = scan_number(line, i);
      if (r.status != ScanStatus::good) {
        item.status =
            r.status == ScanStatus::overflow ? DataStatus::overflow : DataStatus::type_mismatch;
        return item;
      }
      item.number = r.value;
      i = r.terminator;
    } else if (i < line.size() && line[i] == '"') {
      std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) {
        item.text = line.substr(i + 1);
        i = line.size();
      } else {
        item.text = line.substr(i + 1, close - i - 1);
        for (i = close + 1; i < line.size() && is_blank(line[i]);) ++i;
      }
    } else {
      std::size_t comma = line.find(',', i);
      std::size_t end = comma == std::string_view::npos ? line.size() : comma;
      std::size_t last = end;
      while (last > i && line[last - 1] == ' ') --last;
      item.text = line.substr(i, last - i);
      i = end;
    }

    if (i < line.size() && line[i] != ',') {
      item = DataItem{};
      item.status = DataStatus::syntax_error;
      return item;
    }
    if (i < line.size()) {
      cursor.column_ = i + 1;
    } else {
      ++cursor.line_;
      cursor.column_ = 0;
    }
    return item;
  }
};

DataItem parse_data_item(DataCursor& cursor, ItemKind kind) {
  return DataItemReader::read(cursor, kind);
}

namespace {
DataItem good_or_stop(DataItem item) {
  if (item.status != DataStatus::good) throw ProgramStop{1, std::string(message_of(item.status))};
  return item;
}
}  // namespace

float read_data_number(DataCursor& cursor) {
  return good_or_stop(parse_data_item(cursor, ItemKind::number)).number;
}

std::string read_data_text(DataCursor& cursor) {
  return good_or_stop(parse_data_item(cursor, ItemKind::text)).text;
}

std::string_view message_of(DataStatus status) {
  switch (status) {
    case DataStatus::good:
      return "";
    case DataStatus::syntax_error:
      return "Syntax error";
    case DataStatus::out_of_data:
      return "Out of DATA";
    case DataStatus::overflow:
      return "Overflow";
    case DataStatus::type_mismatch:
      return "Type mismatch";
  }
  return "";
}

std::string_view message_of(ScanStatus status) {
  switch (status) {
    case ScanStatus::good:
      return "";
    case ScanStatus::overflow:
      return "Overflow";
    case ScanStatus::type_mismatch:
      return "Type mismatch";
  }
  return "";
}

}  // namespace durvo
