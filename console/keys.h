// Key events as the console sees them, once the terminal's bytes have been decoded.
// Knows nothing of where the keys come from.
#pragma once

#include <cstdint>

namespace durvo {

enum class KeyKind : std::uint8_t {
  character,  // a typed character, code point in `ch` (Tab arrives as U'\t')
  enter,
  backspace,
  ctrl_c,
  function,      // F1..F12, number in `number`
  keypad_left,   // the numeric keypad's 4 / cursor-left: trappable
  keypad_right,  // the numeric keypad's 6 / cursor-right: trappable
  arrow_left,    // the separate arrow keys, where the terminal tells them apart
  arrow_right,
  suspend,      // Ctrl-Z: the terminal stops the program itself, so the console never sees it
  mouse_press,  // the mouse's first button pressed on the cell at `row`, `column`
};

struct Key {
  KeyKind kind = KeyKind::character;
  char32_t ch = 0;
  int number = 0;
  int row = 0;  // mouse_press: the cell, counted from 1
  int column = 0;

  static constexpr Key character(char32_t c) { return {KeyKind::character, c, 0}; }
  static constexpr Key function(int n) { return {KeyKind::function, 0, n}; }
  static constexpr Key of(KeyKind k) { return {k, 0, 0}; }
  static constexpr Key mouse_press(int row, int column) {
    return {KeyKind::mouse_press, 0, 0, row, column};
  }
  friend bool operator==(const Key&, const Key&) = default;
};

}  // namespace durvo
