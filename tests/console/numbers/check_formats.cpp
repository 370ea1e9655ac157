// Runs singles through the formatter and the big-integer reference on every core and
// reports any difference. `check_formats --all` takes all 2^32 bit patterns;
// `check_formats --sample N [--seed S]` takes N random ones.
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/console/numbers/format_check.h"

namespace {

// The tally the worker threads share: next hands out ranges of values, done counts finished ones
// for the progress lines, and the mutex guards only examples, since the counters are atomic.
struct Shared {
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> differences{0};
  std::mutex mutex;
  std::vector<std::string> examples;

  // Counts each difference but keeps just the first 20 texts to arrive, so a badly broken
  // formatter can't fill memory. Which 20 they are depends on thread timing.
  void report(const std::string& d) {
    ++differences;
    std::lock_guard<std::mutex> lock(mutex);
    if (examples.size() < 20) examples.push_back(d);
  }
};

int usage() {
  std::fprintf(stderr, "usage: check_formats --all | --sample N [--seed S]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool all = false;
  std::uint64_t sample = 0;
  std::uint64_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--all") == 0) {
      all = true;
    } else if (std::strcmp(argv[i], "--sample") == 0 && i + 1 < argc) {
      sample = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else {
      return usage();
    }
  }
  // A --sample argument that is not a number parses as 0 and ends here too. With --all present,
  // the sample count is ignored.
  if (!all && sample == 0) return usage();

  const std::uint64_t total = all ? (std::uint64_t{1} << 32) : sample;
  const std::uint64_t chunk = 1 << 16;
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  Shared shared;
  auto start = std::chrono::steady_clock::now();

  auto work = [&] {
    for (;;) {
      // fetch_add returns the old value, so no two workers get the same range; next runs past
      // total at the end, which is how each worker learns to stop.
      std::uint64_t first = shared.next.fetch_add(chunk);
      if (first >= total) return;
      std::uint64_t last = std::min(first + chunk, total);
      // Seeding from the start of the chunk, not per thread, makes a sample depend only on N and
      // the seed: a rerun on another number of cores tests the same values.
      std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + first);
      for (std::uint64_t i = first; i < last; ++i) {
        auto bits = static_cast<std::uint32_t>(all ? i : rng());
        std::string d = durvo::reference::first_difference(std::bit_cast<float>(bits));
        if (!d.empty()) shared.report(d);
      }
      std::uint64_t before = shared.done.fetch_add(last - first);
      std::uint64_t after = before + (last - first);
      // Prints when a chunk crosses a sixteenth of the total. For 2^32 values a sixteenth is 2^28:
      // the chunk taking done from 2^28 - 65536 to 2^28 moves the quotient from 0 to 1 and prints
      // 6%. As the before/after ranges don't overlap, one worker alone sees each crossing.
      if (all && before * 16 / total != after * 16 / total) {
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "%3d%% after %.0f s\n", static_cast<int>(after * 100 / total), s);
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  // After the joins no worker is left, so examples can be read below without the lock.
  for (auto& t : pool) t.join();

  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (const auto& e : shared.examples) std::printf("%s\n", e.c_str());
  std::printf("%llu singles on %u threads in %.1f s: %llu differences\n",
              static_cast<unsigned long long>(total), threads, seconds,
              static_cast<unsigned long long>(shared.differences.load()));
  // Exit status: 0 for no difference, 1 for some, 2 for wrong usage.
  return shared.differences == 0 ? 0 : 1;
}
