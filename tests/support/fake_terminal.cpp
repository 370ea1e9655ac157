// The scripted terminal: the key queue with its arrival times, the virtual clock, and the
// record of frames, bells and tunes; and the one that presses a trap key at a boundary.
#include "tests/support/fake_terminal.h"

namespace durvo::testing {

FakeTerminal& FakeTerminal::key(Key k, Duration after) {
  if (last_scripted_ < now_) last_scripted_ = now_;
  last_scripted_ += after;
  script_.push_back({last_scripted_, k});
  return *this;
}

FakeTerminal& FakeTerminal::type(std::string_view text, Duration after) {
  bool first = true;
  for (char c : text) {
    Key k = c == '\r' ? Key::of(KeyKind::enter) : Key::character(static_cast<unsigned char>(c));
    key(k, first ? after : Duration{0});
    first = false;
  }
  return *this;
}

FakeTerminal& FakeTerminal::fn(int n, Duration after) {
  return key(Key::function(n), after);
}

FakeTerminal& FakeTerminal::enter(Duration after) {
  return key(Key::of(KeyKind::enter), after);
}

void FakeTerminal::present(const ScreenModel& screen, bool visible) {
  ++presents;
  last_frame = screen;
  cursor_visible = visible;
}

bool FakeTerminal::input_may_have_arrived() {
  return !input_ended && !script_.empty() && script_.front().at <= now_;
}

void FakeTerminal::read_keys(Clock::time_point deadline, std::vector<Key>& out) {
  ++reads;
  printable_run_ = {};
  auto since = [this](Clock::time_point t) {
    return std::chrono::duration_cast<Duration>(t - start_).count();
  };
  bool forever = deadline == Clock::time_point::max();
  if (deadline > now_) waits.emplace_back(since(now_), forever ? -1 : since(deadline));
  if (script_.empty() || input_ended || (script_.front().at > deadline && !forever)) {
    if (forever) throw ScriptEnded{};
    if (deadline > now_) now_ = deadline;
    return;
  }
  if (script_.front().at > now_) now_ = script_.front().at;
  const std::size_t had = out.size();
  while (!script_.empty() && script_.front().at <= now_) {
    out.push_back(script_.front().key);
    script_.pop_front();
  }
  std::size_t last = had;
  while (last < out.size() && out[last].is_printable_ascii()) ++last;
  printable_run_ = {had, last};
}

bool KeyAtBoundaryTerminal::input_may_have_arrived() {
  due_ = ++boundaries == press_at_;
  return due_ || FakeTerminal::input_may_have_arrived();
}

void KeyAtBoundaryTerminal::read_keys(Clock::time_point deadline, std::vector<Key>& out) {
  if (!due_) return FakeTerminal::read_keys(deadline, out);
  due_ = false;
  pressed = true;
  out.push_back(key_);
}

}  // namespace durvo::testing
