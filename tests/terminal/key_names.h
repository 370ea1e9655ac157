// Readable keys in test failures: each by its name (console/keys.h).
#pragma once

#include <ostream>

#include "console/keys.h"

namespace durvo {

inline void PrintTo(const Key& key, std::ostream* os) {
  *os << key_name(key);
}

}  // namespace durvo
