#include "console/numeric_input.h"

namespace durvo {}  // namespace durvo
