// Batch mode on arbitrary input bytes: whatever the lines hold, the run ends by the end of
// the input or Quit, and every object it writes is one line of JSON (no number that is
// not finite, which the writer would refuse by throwing).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/json_report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  durvo::TextSource input(std::string(reinterpret_cast<const char*>(data), size));
  durvo::run_batch(input, [](const durvo::CalcState& state, const durvo::CoaxCatalogue& catalogue,
                             const std::vector<std::string>& messages) {
    const std::string object = durvo::state_object(state, catalogue, messages);
    if (object.find('\n') != std::string::npos) std::abort();
  });
  return 0;
}
