// Feeds arbitrary bytes to the key decoder in chunks and at times taken from the input:
// it must never crash, and once the timeout has passed nothing may stay kept.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using durvo::KeyDecoder;
  KeyDecoder decoder(size > 0 && (data[0] & 1));
  std::vector<durvo::Key> keys;
  KeyDecoder::Clock::time_point t{};
  std::size_t i = size > 0 ? 1 : 0;
  while (i < size) {
    // One control byte: the chunk length (low 5 bits) and the gap before it (high 3 bits).
    std::size_t length = (data[i] & 31u) + 1;
    t += std::chrono::milliseconds((data[i] >> 5) * 8);
    ++i;
    std::size_t n = length < size - i ? length : size - i;
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data + i), n), t, keys);
    i += n;
  }
  decoder.expire(t + KeyDecoder::escape_timeout);
  if (decoder.has_pending()) __builtin_trap();
  return 0;
}
