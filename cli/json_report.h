// The JSON texts of the script modes: the state object batch mode writes at each command
// read, the catalogue's row objects, and numbers written so that they read back exactly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/calc_state.h"
#include "coax/catalogue.h"

namespace durvo {

// The shortest decimal that reads back to the same single both directly and through a
// double (a longer one where the shortest would round twice); negative zero as "-0.0".
// Also the number text of the catalogue table. Throws std::domain_error for an infinity or
// a NaN, which the calculator never stores.
std::string number_text(float value);

// `text` as a JSON string, quotes included.
std::string json_string(std::string_view text);

// One line of batch output, without its line end: every CalcState field under its own name
// (flags 0 or 1, coax_index whole), speed_of_light, the selected row as "coax" and the
// messages shown since the object before.
std::string state_object(const CalcState& state, const CoaxCatalogue& catalogue,
                         const std::vector<std::string>& messages);

// {"row": N, then the CoaxEntry fields under their names}, and "user": 1 for one of the
// user's own lines.
std::string coax_row_object(const CoaxCatalogue& catalogue, int row);

// Every row, row 0 included, as a JSON array of coax_row_object.
std::string catalogue_array(const CoaxCatalogue& catalogue);

}  // namespace durvo
