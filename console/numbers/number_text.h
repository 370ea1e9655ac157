// The exact text of a single: the shortest decimal that reads back to it, as the JSON
// answers, the catalogue table and the side panel write their figures.
#pragma once

#include <string>

namespace durvo {

// The shortest decimal that reads back to the same single both directly and through a
// double (a longer one where the shortest would round twice); negative zero as "-0.0".
// Throws std::domain_error for an infinity or a NaN, which the calculator never stores.
std::string number_text(float value);

}  // namespace durvo
