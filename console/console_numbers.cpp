// The console's number operations: printing through the formatter, the number prompt, and
// the built-in item readers that stop the run on a bad item.
#include "console/console_numbers.h"

#include "console/console.h"
#include "console/exit_status.h"

namespace durvo {

void print_number(Console& console, const float& value, LineEnd end) {
  Console::Step step(console);  // the boundary first, then the value
  // print_text's fit rule is the rule for a free-form number: a text longer than the
  // columns left moves to the next line unless it starts in column 1.
  console.print_text(format_free(value), end);
}

void print_picture(Console& console, const float& value, const NumberPicture& picture,
                   LineEnd end) {
  Console::Step step(console);
  console.write_text(format_picture(value, picture), end);
}

float read_number(Console& console, ConsoleText prompt, const std::function<bool(float)>& fits) {
  return read_checked_number(console, prompt, [&fits](float v) {
    return !fits || fits(v) ? NumberAnswer::take : NumberAnswer::overflow;
  });
}

float read_checked_number(Console& console, ConsoleText prompt,
                          const std::function<NumberAnswer(float)>& answer) {
  float value = 0;
  {
    // One console operation: no trap handler runs until the line is accepted.
    Console::Step step(console);
    for (;;) {
      std::string line = console.read_raw_line(prompt, false);
      ScanResult r = scan_number(line);
      if (r.status == ScanStatus::good && r.terminator == line.size()) {
        const NumberAnswer said = answer(r.value);
        if (said == NumberAnswer::take) {
          value = r.value;
          break;
        }
        if (said == NumberAnswer::overflow) r.status = ScanStatus::overflow;
      }
      // Enter left the cursor on the row below the line; that row stays as it was.
      if (r.status != ScanStatus::good) {
        console.print_text("", LineEnd::newline);
        console.show_message(message_of(r.status), LineEnd::stay);
      }
      console.print_text("", LineEnd::newline);
      console.show_message(redo_message, LineEnd::newline);
    }
  }
  // A trap pressed while the line was read runs before the caller uses the value.
  console.step_boundary();
  return value;
}

namespace {
DataItem good_or_stop(DataItem item) {
  if (item.status != DataStatus::good)
    throw ProgramStop{failure_status, std::string(message_of(item.status))};
  return item;
}
}  // namespace

float read_data_number(DataCursor& cursor) {
  return good_or_stop(parse_data_item(cursor, ItemKind::number)).number;
}

std::string read_data_text(DataCursor& cursor) {
  return good_or_stop(parse_data_item(cursor, ItemKind::text)).text;
}

}  // namespace durvo
