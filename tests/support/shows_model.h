// Whether the emulator shows the screen model: every cell's character and colours, as set
// and as they look (a blank's foreground cannot be seen), and the cursor when asked. For the
// renderer, tty and end-to-end tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "console/screen_model.h"
#include "tests/support/vt_screen.h"

namespace durvo::pty {

struct ShowsModel {
  bool cursor = false;  // the cursor must stand where the model's does
  // How the terminal shows a model character (a wide one stands in as '?'); unchanged
  // when null.
  char32_t (*shown_as)(char32_t) = nullptr;
  // The model's rows the screen shows, top to bottom, as a window of fewer rows shows them;
  // every row in order when empty.
  std::span<const std::uint8_t> rows{};
};

// Empty when `screen` shows `model`; otherwise the first cell that differs (character and
// colours as the terminal holds them, and as the model has them) and how many differ.
std::string model_difference(const VtScreen& screen, const ScreenModel& model,
                             const ShowsModel& how = {});

}  // namespace durvo::pty
