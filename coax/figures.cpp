#include "coax/figures.h"

namespace durvo {}  // namespace durvo
