#include "coax/catalogue.h"

namespace durvo {}  // namespace durvo
