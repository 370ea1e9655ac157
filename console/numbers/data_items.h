// The reader of the built-in item text: lines of items separated by commas, each read as a
// number or as a text. Owns the item rules and their statuses; what a bad item does to the
// run is the caller's choice.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace durvo {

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

// The message the calculator shows for a status ("Syntax error", ...); empty for good.
std::string_view message_of(DataStatus status);

}  // namespace durvo
