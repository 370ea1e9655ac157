#include "console/tune.h"

namespace durvo {}  // namespace durvo
