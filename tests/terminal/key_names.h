// Readable keys in test failures.
#pragma once

#include <ostream>

#include "console/keys.h"

namespace durvo {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Key's own namespace. A
// kind with no case here prints nothing.
inline void PrintTo(const Key& key, std::ostream* os) {
  switch (key.kind) {
    // The stream keeps its number base, so dec is put back for whatever is printed next. 'a' shows
    // as "char U+61".
    case KeyKind::character:
      *os << "char U+" << std::hex << static_cast<unsigned long>(key.ch) << std::dec;
      break;
    case KeyKind::enter:
      *os << "Enter";
      break;
    case KeyKind::backspace:
      *os << "Backspace";
      break;
    case KeyKind::ctrl_c:
      *os << "Ctrl-C";
      break;
    case KeyKind::function:
      *os << "F" << key.number;
      break;
    case KeyKind::keypad_left:
      *os << "keypad-left";
      break;
    case KeyKind::keypad_right:
      *os << "keypad-right";
      break;
    case KeyKind::arrow_left:
      *os << "arrow-left";
      break;
    case KeyKind::arrow_right:
      *os << "arrow-right";
      break;
    case KeyKind::suspend:
      *os << "suspend";
      break;
    // Row first, as in Key::mouse_press.
    case KeyKind::mouse_press:
      *os << "mouse press at " << key.row << "," << key.column;
      break;
  }
}

}  // namespace durvo
