// The names of the keys, for the key test and for test failures.
#include "console/keys.h"

#include "console/quote.h"

namespace durvo {

std::string key_name(const Key& key) {
  switch (key.kind) {
    case KeyKind::character:
      return code_point_text(key.ch);
    case KeyKind::enter:
      return "Enter";
    case KeyKind::backspace:
      return "Backspace";
    case KeyKind::ctrl_c:
      return "Ctrl-C";
    case KeyKind::function: {
      std::string name(1, 'F');  // appended, not concatenated: g++ 12 warns wrongly on the latter
      name += std::to_string(key.number);
      return name;
    }
    case KeyKind::keypad_left:
      return "keypad-4";
    case KeyKind::keypad_right:
      return "keypad-6";
    case KeyKind::keypad_down:
      return key.ch == 0 ? "keypad-2 Down" : "keypad-2";
    case KeyKind::arrow_left:
      return "arrow key Left";
    case KeyKind::arrow_right:
      return "arrow key Right";
    case KeyKind::arrow_down:
      return "arrow key Down";
    case KeyKind::suspend:
      return "Ctrl-Z";
    case KeyKind::mouse_press:
      return "mouse click at row " + std::to_string(key.row) + ", column " +
             std::to_string(key.column);
  }
  return "?";
}

}  // namespace durvo
