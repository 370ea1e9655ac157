// Key events as the console sees them, once the terminal's bytes have been decoded.
// Knows nothing of where the keys come from.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace durvo {

enum class KeyKind : std::uint8_t {
  character,  // a typed character, code point in `ch` (Tab arrives as U'\t')
  enter,
  backspace,
  ctrl_c,
  function,      // F1..F12, number in `number`
  keypad_left,   // the numeric keypad's 4 / cursor-left: trappable
  keypad_right,  // the numeric keypad's 6 / cursor-right: trappable
  keypad_down,   // the numeric keypad's 2 / cursor-down: trappable where its trap is armed;
                 // else it types `ch`, U'2' from the digit's forms, nothing (0) from Down's
  arrow_left,    // the separate arrow keys, where the terminal tells them apart
  arrow_right,
  arrow_down,
  suspend,      // Ctrl-Z: the terminal stops the program itself, so the console never sees it
  mouse_press,  // the mouse's first button pressed on the cell at `row`, `column`
};

// Small, for a paste is a long run of these.
struct Key {
  KeyKind kind = KeyKind::character;
  std::uint8_t number = 0;  // function: 1..12
  std::uint16_t row = 0;    // mouse_press: the cell, counted from 1
  char32_t ch = 0;
  std::uint16_t column = 0;

  static constexpr Key character(char32_t c) { return {.kind = KeyKind::character, .ch = c}; }
  static constexpr Key function(int n) {
    return {.kind = KeyKind::function, .number = static_cast<std::uint8_t>(n)};
  }
  static constexpr Key of(KeyKind k) { return {.kind = k}; }
  // The keypad's 2 as its digit (NumLock on, or the application keypad's 2): it types 2
  // wherever its trap is not armed. Key::of(KeyKind::keypad_down) is its cursor-down form.
  static constexpr Key keypad_two() { return {.kind = KeyKind::keypad_down, .ch = U'2'}; }
  // Cells past the largest number kept are taken as the last one: off any screen.
  static constexpr Key mouse_press(int row, int column) {
    return {.kind = KeyKind::mouse_press,
            .row = static_cast<std::uint16_t>(std::min(row, 0xffff)),
            .column = static_cast<std::uint16_t>(std::min(column, 0xffff))};
  }
  // A character of printable ASCII, as a printable run holds (Terminal::printable_run).
  constexpr bool is_printable_ascii() const {
    return kind == KeyKind::character && ch >= 0x20 && ch < 0x7f;
  }
  friend bool operator==(const Key&, const Key&) = default;
};
static_assert(sizeof(Key) <= 12);

// The key's name, as the key test shows it and a failed test prints it: "Enter",
// "Backspace", "Ctrl-C", "F3", "keypad-4", "keypad-6", "keypad-2", "keypad-2 Down",
// "arrow key Left", "arrow key Right", "arrow key Down", "Ctrl-Z",
// "mouse click at row 3, column 20", and a character by its code point, "U+0061".
std::string key_name(const Key& key);

}  // namespace durvo
