// Batch mode on arbitrary input bytes: whatever the lines hold, the run ends by the end of
// the input or Quit, and every object it writes is one line of JSON (no number that is
// not finite, which the writer would refuse by throwing). A strict run writes the same
// objects up to the line where it ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/json_report.h"

namespace {

std::vector<std::string> objects_of(const std::string& text, bool strict) {
  std::vector<std::string> objects;
  durvo::TextSource input(text);
  durvo::run_batch(
      input,
      [&objects](const durvo::CalcState& state, const durvo::CoaxCatalogue& catalogue,
                 const std::vector<std::string>& messages) {
        objects.push_back(durvo::state_object(state, catalogue, messages));
        if (objects.back().find('\n') != std::string::npos) std::abort();
      },
      {}, std::nullopt, strict);
  return objects;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> plain = objects_of(text, false);
  const std::vector<std::string> strict = objects_of(text, true);
  if (strict.size() > plain.size() || !std::equal(strict.begin(), strict.end(), plain.begin())) {
    std::abort();
  }
  return 0;
}
