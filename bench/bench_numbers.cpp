// The cost of one number: the free form, a picture, and reading a typed number.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/numbers/number_format.h"
#include "console/numbers/number_syntax.h"

namespace {

// Values of the kinds the panels show: frequencies, wavelengths, small factors, zero.
const std::vector<float>& values() {
  // Built on the first call, which both callers make before their timed loop, so filling the
  // vector is not measured.
  static const std::vector<float> v = {
      14.2e6f, 21.112f, 299792448.0f, 0.66f,   1.0f / 3.0f, 1234567.8f, 0.0625f,      1e-9f,
      0.0f,    -12.5f,  999.9995f,    3.5e12f, 0.0010000f,  53.5f,      123456789.0f, 7.5e-5f};
  return v;
}

void BM_format_free(benchmark::State& state) {
  const auto& v = values();
  std::size_t i = 0;
  for (auto _ : state) {
    // One value per iteration, so the reported time is an average over the mix of 16, not the cost
    // of any one value.
    benchmark::DoNotOptimize(durvo::format_free(v[i++ % v.size()]));
  }
}
BENCHMARK(BM_format_free);

void BM_format_picture(benchmark::State& state) {
  // Parsed ahead of the loop, so the figure covers formatting alone.
  const auto& v = values();
  const durvo::NumberPicture pictures[] = {
      durvo::NumberPicture::parse("###.###"), durvo::NumberPicture::parse("##########,.##"),
      durvo::NumberPicture::parse("###,.###"), durvo::NumberPicture::parse("###.##"),
      durvo::NumberPicture::parse("###.#")};
  std::size_t i = 0;
  for (auto _ : state) {
    // 16 values and 5 pictures share no factor, so all 80 pairs come up before one repeats: i = 16
    // gives value 0 again, but with picture 1.
    benchmark::DoNotOptimize(durvo::format_picture(v[i % v.size()], pictures[i % 5]));
    ++i;
  }
}
BENCHMARK(BM_format_picture);

void BM_scan_number(benchmark::State& state) {
  const std::string lines[] = {"14.2", "  299792458 ", "1e3", "2.5D-3",       "&HFFFF", "-0.000125",
                               "12%",  "1 000",        "abc", "3.4028235E38", "12E",    "0.66"};
  std::size_t i = 0;
  for (auto _ : state) {
    // The 12 must match the number of entries in lines: a larger one would read past the array, a
    // smaller one would skip the last entries.
    benchmark::DoNotOptimize(durvo::scan_number(lines[i++ % 12]));
  }
}
BENCHMARK(BM_scan_number);

}  // namespace
