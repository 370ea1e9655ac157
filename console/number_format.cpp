#include "console/number_format.h"

namespace durvo {}  // namespace durvo
