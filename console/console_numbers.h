// The console's number operations: numbers printed in their forms, the number prompt with
// its "Redo from start", and the built-in items read so that a bad one ends the run. The
// number rules are console/numbers'; this file adds the screen, the keyboard and the stops.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/numbers/data_items.h"
#include "console/numbers/number_format.h"
#include "console/numbers/number_syntax.h"
#include "console/screen_model.h"

namespace durvo {

// The printers are one console operation each and read `value` after its step boundary,
// so a number of the state is written as the handlers run there left it.
//
// Writes format_free at the cursor; a text longer than the columns left on the row starts
// on the next row, unless the cursor is in column 1.
void print_number(Console& console, const float& value, LineEnd end);
// Writes format_picture at the cursor, where it stands.
void print_picture(Console& console, const float& value, const NumberPicture& picture, LineEnd end);

// Writes the prompt, reads a line and returns its value once the line is exactly one
// number, answering anything else with the console's messages and asking again.
// `fits`, when given, is asked about each good value; false answers it as "Overflow".
// One console operation: a trap pressed meanwhile runs once, right after the line is
// accepted. Ctrl-C ends the run (ProgramStop from the console).
float read_number(Console& console, ConsoleText prompt,
                  const std::function<bool(float)>& fits = nullptr);

// What a prompt makes of a good number: it takes it, answers it as "Overflow" (too large
// for what it is for), or refuses it with "Redo from start" alone; then it asks again.
enum class NumberAnswer { take, overflow, redo };
// As read_number, with `answer` asked about each good value.
float read_checked_number(Console& console, ConsoleText prompt,
                          const std::function<NumberAnswer(float)>& answer);

// The next built-in item as a number or as a text; an item that is not good stops the run
// with ProgramStop{failure_status, its message}.
float read_data_number(DataCursor& cursor);
std::string read_data_text(DataCursor& cursor);

}  // namespace durvo
