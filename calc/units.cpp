#include "calc/units.h"

namespace durvo {}  // namespace durvo
