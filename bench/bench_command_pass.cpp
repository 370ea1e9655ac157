// The cost of one pass of the command loop in the model: the frame, both panels, a command
// read and its dispatch, with a terminal that answers every read with Enter at once and
// shows nothing. What the real terminal adds is its renderer's share.
#include <benchmark/benchmark.h>

#include "app/command_loop.h"
#include "calc/units.h"
#include "screen/coax_panel.h"
#include "screen/frame.h"
#include "screen/freq_wave_panel.h"

namespace {

class EnterTerminal : public durvo::Terminal {
 public:
  Clock::time_point now() override { return now_; }
  void present(const durvo::ScreenModel&, bool) override {}
  void read_keys(Clock::time_point deadline, std::vector<durvo::Key>& out) override {
    if (deadline == Clock::time_point::max()) {
      out.push_back(durvo::Key::of(durvo::KeyKind::enter));
    } else if (deadline > now_) {
      now_ = deadline;
    }
  }
  void bell() override {}
  void play(const durvo::Tune&) override {}

 private:
  Clock::time_point now_{};
};

// One pass as the loop makes it, for a state with a frequency, a cable and a length.
void BM_CommandPass(benchmark::State& bench) {
  EnterTerminal terminal;
  durvo::Console console(terminal);
  durvo::CalcState state;
  durvo::CoaxCatalogue catalogue;
  durvo::start_up(state, catalogue, console);
  state.freq_multiplier_1 = durvo::unit::mhz;
  state.freq_multiplier_2 = 145;
  state.last_freq_multiplier = 0;
  durvo::check_multiplier_change(state);
  state.coax_index = 12;
  state.coax_wavelengths = 0.5f;
  for (auto _ : bench) {
    durvo::draw_main_frame(state, console);
    durvo::draw_freq_wave_panel(state, console);
    durvo::draw_coax_panel(state, catalogue, console);
    durvo::read_command(state, console);
    durvo::dispatch_command(state, catalogue, console);
    benchmark::DoNotOptimize(console.screen().generation());
  }
}
BENCHMARK(BM_CommandPass);

void BM_StartUp(benchmark::State& bench) {
  EnterTerminal terminal;
  for (auto _ : bench) {
    durvo::Console console(terminal);
    durvo::CalcState state;
    durvo::CoaxCatalogue catalogue;
    durvo::start_up(state, catalogue, console);
    benchmark::DoNotOptimize(catalogue.rows.data());
  }
}
BENCHMARK(BM_StartUp);

}  // namespace
