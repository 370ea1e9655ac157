#include "console/screen_model.h"

namespace durvo {}  // namespace durvo
