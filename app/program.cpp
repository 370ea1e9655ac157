#include "app/program.h"

namespace durvo {}  // namespace durvo
