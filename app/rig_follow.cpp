// The radio's frequency entered as if typed (calc/entry.h), and the status cells. The
// status is redrawn on its own only where its cells still show it: a frame that scrolled
// has moved it, and the next frame draws it again.
#include "app/rig_follow.h"

#include <string_view>

#include "calc/entry.h"
#include "screen/frame.h"

namespace durvo {

RigFollower::RigFollower(RigLink& link, Console& console)
    : link_(link), console_(console), status_(link.status()) {
  console_.set_errand(this);
}

RigFollower::~RigFollower() {
  console_.set_errand(nullptr);
}

std::string RigFollower::status_text() const {
  std::string text = link_.status();
  std::optional<double> hz = link_.frequency();
  bool unusable = hz && (readings_.was_refused(*hz) || !(*hz > 0));
  if (!unusable) return text;
  text += ", not used";
  return text.size() <= static_cast<std::size_t>(status_width) ? text : "rig: frequency not used";
}

bool RigFollower::enter_new_reading(CalcState& state) {
  std::optional<double> hz = link_.frequency();
  if (stopped_ || !hz || !readings_.is_new(*hz)) return false;
  if (!enter_frequency_in_hertz(state, *hz)) {
    readings_.refused(*hz);
    update_status();
    return false;
  }
  readings_.taken(*hz);
  return true;
}

void RigFollower::quit_read() {
  if (stopped_) return;
  stopped_ = true;
  link_.close();
  console_.set_errand(nullptr);
}

ErrandWake RigFollower::wake() {
  return link_.wake();
}

void RigFollower::serve(Terminal::Clock::time_point now) {
  if (stopped_) return;
  link_.serve(now);
  update_status();
}

void RigFollower::update_status() {
  std::string text = status_text();
  if (text == status_) return;
  // Only where the cells still show the last status: see the file's opening comment.
  std::string shown = status_.substr(0, status_width);
  shown.resize(status_width, ' ');
  bool in_place = console_.screen().shows_text_from(status_row, status_col, shown);
  status_ = std::move(text);
  if (in_place) draw_status(console_, status_);
}

}  // namespace durvo
