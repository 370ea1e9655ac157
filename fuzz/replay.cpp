// The main of a fuzz target outside libFuzzer, for the test build: runs the empty input and
// every file under the folders it is given through LLVMFuzzerTestOneInput, naming each
// first, so that an input a fuzzer once failed on is run again by every `make test`.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// Runs `bytes` from a buffer of exactly their size, as libFuzzer does, so that a read past
// the end is one the address sanitizer sees.
void run(const std::string& bytes) {
  auto buffer = std::make_unique<std::uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), buffer.get());
  LLVMFuzzerTestOneInput(buffer.get(), bytes.size());
}

// The regular files under `folder`, in name order; none where there is no such folder yet.
bool list_inputs(const fs::path& folder, std::vector<fs::path>& inputs) {
  std::error_code error;
  if (!fs::exists(folder, error)) {
    std::fprintf(stderr, "replay: no %s, so no inputs kept yet\n", folder.c_str());
    return true;
  }
  std::vector<fs::path> found;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file(error)) found.push_back(it->path());
  }
  if (error) {
    std::fprintf(stderr, "replay: cannot read %s: %s\n", folder.c_str(), error.message().c_str());
    return false;
  }
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!list_inputs(argv[i], inputs)) return 1;
  }
  std::fprintf(stderr, "replay: the empty input\n");
  auto none = std::make_unique<std::uint8_t[]>(0);
  LLVMFuzzerTestOneInput(none.get(), 0);
  for (const fs::path& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
      std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
      return 1;
    }
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", path.c_str(), bytes.size());
    run(bytes);
  }
  std::fprintf(stderr, "replay: all passed: the empty input and %zu kept\n", inputs.size());
  return 0;
}
