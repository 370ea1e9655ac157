// Reads and checks the user's own lines; every fault becomes one message with its line.
#include "coax/user_lines.h"

#include <array>
#include <optional>

#include "console/numbers/number_syntax.h"
#include "console/quote.h"
#include "console/utf8.h"

namespace durvo {

namespace {

// The columns in the order the messages list them: CoaxEntry's own order.
constexpr CoaxColumn listed_columns[] = {
    CoaxColumn::name,          CoaxColumn::dielectric, CoaxColumn::od_inches,
    CoaxColumn::max_rms_volts, CoaxColumn::zo_ohms,    CoaxColumn::velocity_factor,
    CoaxColumn::pf_per_foot,
};
constexpr std::size_t column_count = std::size(listed_columns);

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = decode_utf8(text.substr(i));
    if (c.status != Utf8Status::good) return false;
    i += c.length;
  }
  return true;
}

// Characters that every terminal shows in one cell: printable ASCII, and the letters,
// punctuation and signs of the Latin, Greek and Cyrillic scripts with the common
// typographic and letter-like signs (the ohm sign among them). Control characters,
// combining marks, wide characters and the soft hyphen are out.
bool is_single_cell(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range ranges[] = {
      {0x20, 0x7E},     {0xA0, 0xAC},     {0xAE, 0x24F},    {0x386, 0x386},   {0x388, 0x38A},
      {0x38C, 0x38C},   {0x38E, 0x3A1},   {0x3A3, 0x3CE},   {0x400, 0x482},   {0x48A, 0x4FF},
      {0x2010, 0x2027}, {0x2030, 0x205E}, {0x20A0, 0x20C0}, {0x2100, 0x214F},
  };
  for (const Range& r : ranges) {
    if (c >= r.first && c <= r.last) return true;
  }
  return false;
}

// Counts the characters of a well-formed text and says whether each fits one cell.
struct TextShape {
  std::size_t characters = 0;
  std::optional<char32_t> refused;  // the first character that does not fit one cell
  bool blank = true;
};
TextShape shape_of(std::string_view text) {
  TextShape shape;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = decode_utf8(text.substr(i));  // the line is well formed
    i += c.length;
    ++shape.characters;
    if (!is_single_cell(c.value) && !shape.refused) shape.refused = c.value;
    if (c.value != U' ') shape.blank = false;
  }
  return shape;
}

std::string code_point(char32_t c) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) hex += digits[(c >> shift) & 0xF];
  return "U+" + hex;
}

std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The fault of one text field, or empty.
std::string check_text(CoaxColumn column, std::string_view value) {
  const std::string_view name = coax_field(column).name;
  const TextShape shape = shape_of(value);
  const bool is_name = column == CoaxColumn::name;
  const std::size_t most = is_name ? coax_name_max : coax_dielectric_max;
  if (is_name && shape.characters == 0) return std::string(name) + " is empty";
  if (is_name && shape.blank) return std::string(name) + " is only blanks";
  if (shape.characters > most) {
    return std::string(name) + " has " + std::to_string(shape.characters) +
           " characters, more than " + std::to_string(most);
  }
  if (shape.refused) {
    return std::string(name) + " holds " + code_point(*shape.refused) +
           ", which is not a printable character one cell wide";
  }
  return {};
}

// The fault of one number field, or empty; `out` holds the single when there is none.
std::string check_number(CoaxColumn column, std::string_view text, float& out) {
  const std::string name(coax_field(column).name);
  if (trim_blanks(text).empty()) return name + " is empty";
  const ScanResult scan = scan_number(text);
  if (scan.status == ScanStatus::overflow) {
    return name + " " + quoted_text(text, '"') + " is beyond the single-precision range";
  }
  if (scan.status != ScanStatus::good || scan.terminator != text.size()) {
    return name + " " + quoted_text(text, '"') + " is not a number";
  }
  const float value = scan.value == 0 ? 0.0f : scan.value;  // no -0
  if (column == CoaxColumn::velocity_factor) {
    if (!(value > 0 && value <= 1)) {
      return name + " " + quoted_text(text, '"') + " is not above 0 and at most 1";
    }
  } else if (value < 0) {
    return name + " " + quoted_text(text, '"') + " is negative";
  }
  out = value;
  return {};
}

std::string all_columns() {
  std::string names;
  for (CoaxColumn c : listed_columns) {
    if (!names.empty()) names += ", ";
    names += coax_field(c).name;
  }
  return names;
}

// The header's columns, each field of the file mapped to its column; or a fault.
std::string read_header(std::string_view line, std::vector<CoaxColumn>& order) {
  std::array<bool, column_count> seen{};
  for (std::string_view field : split_tabs(line)) {
    const std::string_view wanted = trim_blanks(field);
    std::optional<CoaxColumn> found;
    for (CoaxColumn c : listed_columns) {
      if (coax_field(c).name == wanted) found = c;
    }
    if (!found) {
      // Cut shorter than other quotes, so that with the list of columns the message stays
      // within 200 characters.
      constexpr std::size_t most = 21;
      return "the header names " + quoted_text(wanted, '"', most) +
             ", which is no column; the columns are " + all_columns();
    }
    bool& once = seen[static_cast<std::size_t>(*found)];
    if (once) return "the header names " + std::string(wanted) + " twice";
    once = true;
    order.push_back(*found);
  }
  for (CoaxColumn c : listed_columns) {
    if (!seen[static_cast<std::size_t>(c)]) {
      return "the header lacks the column " + std::string(coax_field(c).name);
    }
  }
  return {};
}

std::string read_row(std::string_view line, const std::vector<CoaxColumn>& order,
                     CoaxEntry& entry) {
  const std::vector<std::string_view> fields = split_tabs(line);
  if (fields.size() != order.size()) {
    return std::to_string(fields.size()) + " fields, where the header names " +
           std::to_string(order.size()) + " columns";
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const CoaxField& field = coax_field(order[i]);
    std::string fault;
    if (field.text) {
      fault = check_text(order[i], fields[i]);
      if (fault.empty()) entry.*field.text = std::string(fields[i]);
    } else {
      fault = check_number(order[i], fields[i], entry.*field.number);
    }
    if (!fault.empty()) return fault;
  }
  return {};
}

}  // namespace

std::string check_coax_name(std::string_view name) {
  const std::string_view column = coax_field(CoaxColumn::name).name;
  if (!is_utf8(name)) return std::string(column) + " is not UTF-8 text";
  if (name.starts_with('#')) return std::string(column) + " begins with #, which begins a comment";
  return check_text(CoaxColumn::name, name);
}

UserLines read_user_lines(std::string_view text, std::string_view file_name) {
  UserLines result;
  std::size_t line_number = 0;
  const auto fail = [&](const std::string& what) {
    result.rows.clear();
    result.places.clear();
    result.error = shown_file_name(file_name) + ":" + std::to_string(line_number) + ": " + what;
    return result;
  };
  const std::string_view whole = text;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark

  std::vector<CoaxColumn> order;
  bool have_header = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    const std::size_t line_start = static_cast<std::size_t>(text.data() - whole.data());
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    if (line_start + line.size() >= user_lines_max_bytes && whole.size() > user_lines_max_bytes)
      return fail("the file is larger than 256 KiB");
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.find('\r') != std::string_view::npos) {
      return fail("the line holds a CR that ends no line (lines end in LF or CR LF)");
    }
    if (!is_utf8(line)) return fail("the line is not UTF-8 text");
    if (line.starts_with('#') || trim_blanks(line).empty()) continue;

    if (!have_header) {
      const std::string fault = read_header(line, order);
      if (!fault.empty()) return fail(fault);
      have_header = true;
      continue;
    }
    if (result.rows.size() == user_lines_max_rows) {
      return fail("more than " + std::to_string(user_lines_max_rows) + " rows");
    }
    CoaxEntry entry;
    const std::string fault = read_row(line, order, entry);
    if (!fault.empty()) return fail(fault);
    result.rows.push_back(std::move(entry));
    result.places.push_back(shown_file_name(file_name) + ":" + std::to_string(line_number));
  }
  return result;
}

}  // namespace durvo
