#include "console/console.h"

namespace durvo {}  // namespace durvo
