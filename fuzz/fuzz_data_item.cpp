// Fuzzes the item reader: any text, any mix of number and text items. Checks that every
// good item moves the cursor forward, a refused one leaves it, and the reading ends.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/numbers/data_items.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t kinds = data[0];  // bit i: item i mod 8 is read as a text
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  durvo::DataCursor cursor(text);

  std::size_t items = 0;
  for (;;) {
    auto kind = (kinds >> (items % 8)) & 1 ? durvo::ItemKind::text : durvo::ItemKind::number;
    std::size_t line = cursor.line();
    std::size_t column = cursor.column();
    bool was_at_end = cursor.at_end();
    durvo::DataItem item = durvo::parse_data_item(cursor, kind);
    if (item.status != durvo::DataStatus::good) {
      check(cursor.line() == line && cursor.column() == column);
      check((item.status == durvo::DataStatus::out_of_data) == was_at_end);
      check(!durvo::message_of(item.status).empty());
      break;
    }
    check(!was_at_end);
    check(cursor.line() > line || (cursor.line() == line && cursor.column() > column));
    if (kind == durvo::ItemKind::number) {
      check(std::isfinite(item.number));
    } else {
      check(item.text.find('\n') == std::string::npos);
      check(item.text.size() <= text.size());
    }
    // Every item ends at a comma or a line end, so there are at most that many.
    check(++items <= text.size() + 1);
  }
  return 0;
}
