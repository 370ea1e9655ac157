// What the console tells besides the screen: the messages it shows outside the frame and
// the panels, and the keys a line input refuses. A mode without a screen (batch) listens;
// the screen shows them and needs no listener.
#pragma once

#include <span>
#include <string_view>

#include "console/keys.h"

namespace durvo {

// Why a line input refused a key (it rings the bell and takes nothing).
enum class Refusal {
  character,  // not a character the line takes (control characters, non-ASCII)
  line_full,  // the line holds its longest already
};

// Told by the console as it goes; each report comes before the bell that goes with it. The
// defaults hear nothing.
class ConsoleReports {
 public:
  virtual ~ConsoleReports() = default;

  // Each message the console shows besides the frame and the panels ("Redo from start",
  // "Overflow", an entry's refusal, the waveguide advisory), as it is shown.
  virtual void message(std::string_view /*text*/) {}
  // Each key a line input refuses.
  virtual void refused(const Key& /*key*/, Refusal /*why*/) {}
  // Keys a line input refuses one after the other, all for `why`, with nothing shown
  // between them (a paste past the line's end): as many refusals, in order.
  virtual void refused_keys(std::span<const Key> keys, Refusal why) {
    for (const Key& key : keys) refused(key, why);
  }
};

}  // namespace durvo
