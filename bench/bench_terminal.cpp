// The terminal's costs: bytes sent for a pass that changes only the keyboard selection
// against a full repaint (target: 15% or less), the time to render the first frame, the
// real binary's time from start to its first complete frame on a pseudo-terminal (target:
// median 5 ms or less), and the CPU time a pause of 1,000,000 counts uses (target: 10 ms
// or less).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "app/calc_state.h"
#include "app/command_loop.h"
#include "coax/catalogue.h"
#include "console/console.h"
#include "terminal/renderer.h"
#include "terminal/tty_terminal.h"

namespace durvo {
namespace {

// ---------------------------------------------------------------------------------------
// A pass that changes only the keyboard selection.
// ---------------------------------------------------------------------------------------

struct ScriptDone {};

// Runs the program in memory on scripted keys and keeps every frame it presents, marking
// where it waited for a key.
class RecordingTerminal : public Terminal {
 public:
  explicit RecordingTerminal(std::vector<Key> script) : script_(std::move(script)) {}
  Clock::time_point now() override { return now_; }
  void present(const ScreenModel& screen, bool cursor_visible) override {
    frames.push_back({screen, cursor_visible});
  }
  void read_keys(Clock::time_point deadline, std::vector<Key>& out) override {
    if (deadline != Clock::time_point::max()) {
      now_ = std::max(now_, deadline);
      return;
    }
    waits.push_back(frames.size());
    if (next_ == script_.size()) throw ScriptDone{};
    out.push_back(script_[next_++]);
  }
  void bell() override {}
  void play(const Tune&) override {}

  struct Frame {
    ScreenModel screen;
    bool cursor;
  };
  std::vector<Frame> frames;
  std::vector<std::size_t> waits;  // frames presented before each wait for a key

 private:
  std::vector<Key> script_;
  std::size_t next_ = 0;
  Clock::time_point now_{};
};

// Starts the program on `terminal` and runs it until its script of keys ends.
void run_program(RecordingTerminal& terminal) {
  Console console(terminal);
  CalcState state;
  CoaxCatalogue catalogue;
  try {
    start_up(state, catalogue, console);
    run_command_loop(state, catalogue, console);
  } catch (const ScriptDone&) {
  }
}

void BM_SelectionChangeBytes(benchmark::State& bench) {
  // "xyz" is no command: the next pass differs from the last only in the selection shown.
  std::vector<Key> script;
  for (char c : std::string("xyz")) script.push_back(Key::character(static_cast<unsigned char>(c)));
  script.push_back(Key::of(KeyKind::enter));
  RecordingTerminal terminal(script);
  run_program(terminal);
  if (terminal.waits.size() < 5) {
    bench.SkipWithError("the program did not wait as expected");
    return;
  }
  // The pass runs from the wait after "z" to the wait for the next command.
  std::size_t begin = terminal.waits[3], end = terminal.waits[4];
  std::size_t pass_bytes = 0, full_bytes = 0;
  const bool bce = erases_in_background("xterm-256color");  // the terminal measured below
  for (auto _ : bench) {
    Renderer renderer(true, bce);
    const auto& before = terminal.frames[begin - 1];
    benchmark::DoNotOptimize(renderer.render(before.screen, before.cursor, {}));
    pass_bytes = 0;
    for (std::size_t f = begin; f < end; ++f) {
      pass_bytes +=
          renderer.render(terminal.frames[f].screen, terminal.frames[f].cursor, {}).size();
    }
    Renderer fresh(true, bce);
    const auto& last = terminal.frames[end - 1];
    full_bytes = fresh.render(last.screen, last.cursor, {}).size();
  }
  bench.counters["pass_bytes"] = static_cast<double>(pass_bytes);
  bench.counters["full_repaint_bytes"] = static_cast<double>(full_bytes);
  bench.counters["pass_percent"] =
      100.0 * static_cast<double>(pass_bytes) / static_cast<double>(full_bytes);
  bench.counters["frames_in_pass"] = static_cast<double>(end - begin);
}
BENCHMARK(BM_SelectionChangeBytes)->Iterations(10);

// The start screen drawn whole by a fresh renderer, as the first frame is.
void BM_FirstFrameRender(benchmark::State& bench) {
  RecordingTerminal terminal({});
  run_program(terminal);
  if (terminal.waits.empty() || terminal.waits[0] == 0) {
    bench.SkipWithError("the program did not wait as expected");
    return;
  }
  const auto& first = terminal.frames[terminal.waits[0] - 1];
  const bool bce = erases_in_background("xterm-256color");
  std::size_t bytes = 0;
  for (auto _ : bench) {
    Renderer renderer(true, bce);
    std::string frame = renderer.render(first.screen, first.cursor, {});
    bytes = frame.size();
    benchmark::DoNotOptimize(frame);
  }
  bench.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FirstFrameRender);

// ---------------------------------------------------------------------------------------
// Start to first complete frame, the real binary on a pseudo-terminal.
// ---------------------------------------------------------------------------------------

std::string binary_path() {
  char self[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "build-bench/durvo";
  std::string path(self, static_cast<std::size_t>(n));
  path.resize(path.rfind('/'));  // .../build-bench/bench
  path.resize(path.rfind('/'));  // .../build-bench
  return path + "/durvo";
}

using Clock = std::chrono::steady_clock;

// Starts the binary on a new pty and answers its terminal query as xterm does; returns
// the time until the frame that waits for the first command is complete, or a negative
// duration when it never came.
std::chrono::nanoseconds start_to_first_frame(const std::string& binary) {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return std::chrono::nanoseconds(-1);
  auto start = Clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::close(master);
    ::close(slave);
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("XDG_CONFIG_HOME", "/nonexistent", 1);  // no one's own lines file
    ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(slave);
  std::string out;
  bool answered = false;
  std::chrono::nanoseconds took(-1);
  auto give_up = start + std::chrono::seconds(5);
  while (Clock::now() < give_up) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[8192];
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    if (!answered && out.find("\x1b[c") != std::string::npos) {
      answered = ::write(master, "\x1b[?62;c", 7) == 7;
    }
    // The frame that shows the cursor at the command line: the program waits for a key.
    std::size_t shown = out.find("\x1b[?25h");
    if (shown != std::string::npos && out.find("\x1b[?2026l", shown) != std::string::npos) {
      took = Clock::now() - start;
      break;
    }
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);
  return took;
}

void BM_StartToFirstFrame(benchmark::State& bench) {
  std::string binary = binary_path();
  std::vector<double> samples;
  for (auto _ : bench) {
    std::chrono::nanoseconds took = start_to_first_frame(binary);
    if (took.count() < 0) {
      std::string error = "no first frame from ";
      error += binary;
      bench.SkipWithError(error.c_str());
      return;
    }
    bench.SetIterationTime(std::chrono::duration<double>(took).count());
    samples.push_back(std::chrono::duration<double, std::milli>(took).count());
  }
  std::sort(samples.begin(), samples.end());
  bench.counters["median_ms"] = samples[samples.size() / 2];
  bench.counters["max_ms"] = samples.back();
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// CPU time of a pause.
// ---------------------------------------------------------------------------------------

double cpu_seconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_PauseCpuTime(benchmark::State& bench) {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
    bench.SkipWithError("openpty");
    return;
  }
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  // The answer to the set-up's query, there in advance.
  if (::write(master, "\x1b[?62;c", 7) != 7) {
    bench.SkipWithError("write");
    return;
  }
  double cpu_ms = 0;
  {
    TtyTerminal terminal(slave, slave, {"xterm-256color", true, {}});
    Console console(terminal);
    for (auto _ : bench) {
      double before = cpu_seconds();
      console.pause(1'000'000);
      double used = cpu_seconds() - before;
      cpu_ms = std::max(cpu_ms, used * 1000);
      char drain[8192];
      while (::read(master, drain, sizeof drain) > 0) {
      }
    }
  }
  ::close(master);
  ::close(slave);
  bench.counters["cpu_ms_max"] = cpu_ms;
}
BENCHMARK(BM_PauseCpuTime)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace durvo
