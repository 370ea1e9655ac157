#include "calc/entry.h"

namespace durvo {}  // namespace durvo
