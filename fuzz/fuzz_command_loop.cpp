// Drives the whole calculator with arbitrary key presses on a terminal whose clock jumps
// over every wait. Whatever is typed, the run ends only by Quit, Ctrl-C or the keys
// running out, and whenever the program reads keys its state keeps its rules: finite
// numbers, a unit factor from the tables (or none), a catalogue row in range and a length
// that is a non-negative multiple of an eighth. An input of odd length runs with --specify,
// so that keypad 2 asks for the length.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/command_loop.h"
#include "calc/units.h"

namespace {

struct KeysUsedUp {};

bool one_of(float v, std::initializer_list<float> allowed) {
  for (float a : allowed) {
    if (v == a) return true;
  }
  return false;
}

void check(const durvo::CalcState& s) {
  namespace unit = durvo::unit;
  const float numbers[] = {s.freq_multiplier_1,  s.freq_multiplier_2,
                           s.frequency_hz,       s.working_frequency_hz,
                           s.entered_frequency,  s.wave_multiplier_1,
                           s.wave_multiplier_2,  s.wavelength_m,
                           s.entered_wavelength, s.coax_wavelengths,
                           s.pf_per_metre,       s.coax_length,
                           s.total_capacitance,  s.od_mm};
  for (float v : numbers) {
    if (!std::isfinite(v)) std::abort();
  }
  if (!one_of(s.freq_multiplier_1, {0, unit::hz, unit::khz, unit::mhz, unit::ghz, unit::thz})) {
    std::abort();
  }
  if (!one_of(s.wave_multiplier_1, {0, unit::km, unit::m, unit::mm, unit::um, unit::nm})) {
    std::abort();
  }
  if (s.coax_index < 0 || s.coax_index > 66) std::abort();
  if (s.coax_wavelengths < 0 || std::fmod(s.coax_wavelengths, 0.125f) != 0) std::abort();
}

// Serves the fuzz input as keys, one per read, at once; waits with a deadline cost no time.
class FuzzTerminal : public durvo::Terminal {
 public:
  FuzzTerminal(const std::uint8_t* data, std::size_t size, const durvo::CalcState& state)
      : data_(data), size_(size), state_(state) {}

  Clock::time_point now() override { return now_; }
  void present(const durvo::ScreenModel&, bool) override {}
  void read_keys(Clock::time_point deadline, std::vector<durvo::Key>& out) override {
    check(state_);
    if (next_ < size_) {
      out.push_back(key_of(data_[next_++]));
      return;
    }
    if (deadline == Clock::time_point::max()) throw KeysUsedUp{};
    if (deadline > now_) now_ = deadline;
  }
  void bell() override {}
  void play(const durvo::Tune&) override {}

 private:
  static durvo::Key key_of(std::uint8_t b) {
    using durvo::Key;
    using durvo::KeyKind;
    // Mostly the characters of numbers and command words, so that entries get through.
    static constexpr std::string_view typed = "0123456789.eE-+ ,\"%&dDFreqMhzUPW/Lngth";
    if (b < 12) return Key::function(b + 1);
    if (b < 16) return Key::of(KeyKind::enter);
    if (b < 18) return Key::of(KeyKind::keypad_left);
    if (b < 20) return Key::of(KeyKind::keypad_right);
    if (b == 20) return Key::of(KeyKind::backspace);
    if (b == 21) return Key::of(KeyKind::ctrl_c);
    if (b == 22) return Key::keypad_two();
    return Key::character(static_cast<unsigned char>(typed[b % typed.size()]));
  }

  const std::uint8_t* data_;
  std::size_t size_;
  const durvo::CalcState& state_;
  std::size_t next_ = 0;
  Clock::time_point now_{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  durvo::CalcState state;
  FuzzTerminal terminal(data, size, state);
  durvo::Console console(terminal);
  durvo::CoaxCatalogue catalogue;
  try {
    const durvo::ScreenOptions options{.specify = size % 2 == 1};
    durvo::start_up(state, catalogue, console, options);
    durvo::run_command_loop(state, catalogue, console, options);
  } catch (const KeysUsedUp&) {
  } catch (const durvo::ProgramStop& stop) {
    if (stop.status != 130) std::abort();  // only Ctrl-C in a line input stops a run
  }
  check(state);
  return 0;
}
