// One value through the formatter and through the reference: the decimal digits, the free
// form and the five pictures the calculator uses.
#pragma once

#include <string>

namespace durvo::reference {

// Empty when the formatter and the reference agree on `value`; otherwise the first
// difference, spelt out.
std::string first_difference(float value);

}  // namespace durvo::reference
