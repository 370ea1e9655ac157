// The one-shot answers and the catalogue table: the batch lines that --frequency or
// --wavelength stands for, the row that --line names, and the plain texts of an answer and
// of the catalogue.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/calc_state.h"
#include "coax/catalogue.h"

namespace durvo {

// A --frequency or --wavelength argument: the unit command of its suffix, the entry
// command and the number as it goes to the prompt.
struct Quantity {
  std::string unit_word;  // "Hz", "Khz", "Mhz", "Ghz"; "Metres", "MilliM"
  std::string command;    // "Freq" or "W/Lngth"
  std::string number;     // the argument without its unit
};

enum class QuantityKind { frequency, wavelength };

// Splits off the unit: the longest unit name at the end, in any case (Hz, kHz, MHz, GHz;
// m, mm). Throws UsageError naming `option` when there is none, or when the argument holds
// a character the number prompt refuses (naming the first). The number itself is judged by
// the prompt.
Quantity parse_quantity(QuantityKind kind, std::string_view option, std::string_view argument);

// The row a --line argument names: a row number; or a name equal to one row's designation
// (its name without stars, blanks and the part in brackets, in any case); or else a part of
// exactly one row's name. Throws UsageError naming `option` otherwise.
int resolve_line(const CoaxCatalogue& catalogue, std::string_view option,
                 std::string_view argument);

// The batch lines of the answer: the unit command, the entry command and the number, then
// piece_lines.
std::string answer_lines(const Quantity& quantity, int row, int eighths);
// "UP" until `row` is selected, then the lengthening phrase `eighths` times (after a
// frequency entered otherwise, such as the radio's).
std::string piece_lines(int row, int eighths);

// The answer as text, one quantity a line, each figure in the text the panels show it in;
// then the messages, one a line.
std::string plain_answer(const CalcState& state, const CoaxCatalogue& catalogue,
                         const std::vector<std::string>& messages);

// A name without its decorative stars and the blanks around them.
std::string plain_name(std::string_view coax_name);

// The catalogue as tab-separated text with a header line, every row from row 0. With the
// user's own lines a last column, "source", says "built-in" or "user" for each row.
std::string catalogue_table(const CoaxCatalogue& catalogue);

}  // namespace durvo
