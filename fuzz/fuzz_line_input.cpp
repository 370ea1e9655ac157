// Keys in, screen and terminal bytes out: the console's line input with the calculator's
// soft keys and traps, fed keys decoded from any bytes or made up directly, on a terminal
// of any size. Every frame must render to nothing but printable text and the renderer's
// own sequences; every line must keep the limit and hold only printable text; the input
// never hangs. Each input runs twice, on a terminal that tells the printable run of each
// read and on one that does not: the lines, traps and bells must be the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "terminal/key_decoder.h"
#include "terminal/renderer.h"
#include "tests/support/terminal_bytes.h"

namespace {

using namespace durvo;

struct KeysRanOut {};

// Hands the keys over `chunk` at a time and renders every frame it is given; where it
// `tells_runs`, it says how many of each read lead as printable ASCII, as the real one does.
class FuzzTerminal : public Terminal {
 public:
  FuzzTerminal(const std::vector<Key>& keys, TerminalSize size, std::size_t chunk, bool tells_runs)
      : keys_(keys), size_(size), chunk_(chunk), tells_runs_(tells_runs) {}
  Clock::time_point now() override { return now_; }
  void present(const ScreenModel& screen, bool cursor_visible) override {
    if (screen.cursor_row() < 1 || screen.cursor_row() > ScreenModel::rows ||
        screen.cursor_col() < 1 || screen.cursor_col() > ScreenModel::cols)
      std::abort();
    std::string bytes = renderer_.render(screen, cursor_visible, size_, bell_);
    bell_ = false;
    if (!pty::stray_terminal_bytes(bytes).empty()) std::abort();
  }
  void read_keys(Clock::time_point deadline, std::vector<Key>& out) override {
    if (at_ >= keys_.size()) {
      if (deadline == Clock::time_point::max()) throw KeysRanOut{};
      if (deadline > now_) now_ = deadline;
      return;
    }
    now_ += std::chrono::milliseconds(1);
    const std::size_t had = out.size();
    for (std::size_t i = 0; i < chunk_ && at_ < keys_.size(); ++i) out.push_back(keys_[at_++]);
    std::size_t last = had;
    while (tells_runs_ && last < out.size() && out[last].is_printable_ascii()) ++last;
    run_ = {had, last};
  }
  PrintableRun printable_run() const override { return run_; }
  void bell() override {
    bell_ = true;
    ++bells;
  }
  int bells = 0;
  void play(const Tune&) override {}

 private:
  const std::vector<Key>& keys_;
  std::size_t at_ = 0;
  TerminalSize size_;
  std::size_t chunk_;
  bool tells_runs_;
  PrintableRun run_;
  Renderer renderer_;
  bool bell_ = false;
  Clock::time_point now_{};
};

std::vector<Key> made_up_keys(std::string_view data) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i + 4 <= data.size(); i += 4) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(data[i + k]); };
    Key k;
    k.kind = static_cast<KeyKind>(b(0) % 9);
    char32_t ch = static_cast<char32_t>(b(1) | (b(2) << 8) | ((b(3) & 0x1f) << 16));
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = U'?';
    if (k.kind == KeyKind::character) k.ch = ch;
    if (k.kind == KeyKind::function) k.number = 1 + b(1) % 12;
    keys.push_back(k);
  }
  return keys;
}

std::vector<Key> decoded_keys(std::string_view data) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.feed(data, KeyDecoder::Clock::time_point{}, keys);
  decoder.expire(KeyDecoder::Clock::time_point{} + KeyDecoder::escape_timeout, keys);
  return keys;
}

struct Outcome {
  std::vector<std::string> lines;
  int traps = 0;
  int bells = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome read_lines(const std::vector<Key>& keys, TerminalSize term, std::size_t chunk,
                   bool tells_runs) {
  FuzzTerminal terminal(keys, term, chunk, tells_runs);
  Console console(terminal);
  static const char* const words[] = {"Freq\r",   "W/Lngth\r", "Reset\r", "Hz\r",
                                      "Khz\r",    "Mhz\r",     "Ghz\r",   "Metres\r",
                                      "MilliM\r", "Quit\r",    "DOWN\r",  "UP\r"};
  for (int k = 1; k <= 12; ++k) console.set_soft_key(k, words[k - 1]);
  console.show_soft_key_line(true);
  Outcome outcome;
  console.trap_key(TrapKey::keypad_left, [&] { ++outcome.traps; });
  console.trap_key(TrapKey::keypad_right, [&] { ++outcome.traps; });
  try {
    for (int lines = 0; lines < 10000; ++lines) {
      console.locate(23, 43);
      std::string line = console.read_line("", true);
      if (line.size() > Console::max_line) std::abort();
      for (unsigned char c : line)
        if (c < 0x20 && c != '\t') std::abort();
      outcome.lines.push_back(std::move(line));
      console.step_boundary();
    }
  } catch (const KeysRanOut&) {
  } catch (const ProgramStop& stop) {
    if (stop.status != 130) std::abort();
  }
  console.flush();
  outcome.bells = terminal.bells;
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  bool made_up = data[0] & 1;
  TerminalSize term{25, 80};
  if (data[0] & 2) term = TerminalSize{1 + data[1] % 60, 1 + data[2] % 200};
  const std::size_t chunk = 1 + (data[0] >> 2) * 5u;  // 1 to 316 keys a read
  std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::vector<Key> keys = made_up ? made_up_keys(rest) : decoded_keys(rest);
  if (read_lines(keys, term, chunk, true) != read_lines(keys, term, chunk, false)) std::abort();
  return 0;
}
