#include "screen/frame.h"

namespace durvo {}  // namespace durvo
