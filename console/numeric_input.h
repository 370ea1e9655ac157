// Reads numbers: the number syntax, the number prompt with its "Redo from start", and the
// items of the built-in text. Owns the syntax and the messages; the screen and keyboard
// are the console's.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace durvo {

class Console;

enum class ScanStatus {
  good,
  overflow,       // the magnitude rounds beyond the largest single: "Overflow"
  type_mismatch,  // a "%" or "&" type mark on a number outside its rule: "Type mismatch"
};

// `value` is the number read when `status` is good, and 0 otherwise.
struct ScanResult {
  float value = 0;
  std::size_t terminator = 0;  // the first non-blank after the number and its type mark
  ScanStatus status = ScanStatus::good;
};

// Reads one number from `pos`: blanks, sign, digits, point, E or D exponent and type mark,
// or an "&H" / "&O" / "&" whole number. Pure; never throws. Hexadecimal or octal digits
// worth more than 32 bits give "Overflow"; a magnitude below the least normal single
// gives the nearest subnormal single (0 below about 7E-46).
ScanResult scan_number(std::string_view text, std::size_t pos = 0);

// Writes the prompt, reads a line and returns its value once the line is exactly one
// number, answering anything else with the console's messages and asking again.
// `fits`, when given, is asked about each good value; false answers it as "Overflow".
// One console operation: a trap pressed meanwhile runs once, right after the line is
// accepted. Ctrl-C ends the run (ProgramStop from the console).
float read_number(Console& console, std::string_view prompt,
                  const std::function<bool(float)>& fits = nullptr);

// The read position in a built-in item text: lines (separated by line feeds) of items
// separated by commas. The text must outlive the cursor.
class DataCursor {
 public:
  explicit DataCursor(std::string_view text);
  bool at_end() const;
  // Position for parse_data_item.
  std::size_t line() const { return line_; }
  std::size_t column() const { return column_; }

 private:
  friend struct DataItemReader;
  std::vector<std::string_view> lines_;
  std::size_t line_ = 0;
  std::size_t column_ = 0;
};

enum class ItemKind { number, text };

enum class DataStatus {
  good,
  syntax_error,   // "Syntax error"
  out_of_data,    // "Out of DATA"
  overflow,       // "Overflow"
  type_mismatch,  // "Type mismatch"
};

struct DataItem {
  DataStatus status = DataStatus::good;
  float number = 0;  // kind number
  std::string text;  // kind text
};

// Reads the next item as `kind` and moves the cursor past it. Pure; never throws. An item
// that is not good leaves the cursor where it was.
DataItem parse_data_item(DataCursor& cursor, ItemKind kind);

// The next item as a number or as a text; an item that is not good stops the run with
// ProgramStop{1, its message}.
float read_data_number(DataCursor& cursor);
std::string read_data_text(DataCursor& cursor);

// The message the calculator shows for a status ("Syntax error", ...); empty for good.
std::string_view message_of(DataStatus status);
std::string_view message_of(ScanStatus status);

}  // namespace durvo
