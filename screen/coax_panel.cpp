#include "screen/coax_panel.h"

namespace durvo {}  // namespace durvo
