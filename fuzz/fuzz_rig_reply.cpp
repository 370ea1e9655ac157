// Bytes in, a reply out: the rigctld reply parser on any bytes, cut at any point. It must
// never crash, give only finite frequencies and non-zero codes, answer nothing before a
// whole line has come, and never turn garbage back into a reply when more bytes come.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rig/rig_reply.h"

using durvo::parse_rig_reply;
using durvo::RigReply;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RigReply whole = parse_rig_reply(bytes);
  if (whole.kind == RigReply::Kind::frequency && !std::isfinite(whole.hz)) std::abort();
  if (whole.kind == RigReply::Kind::error && whole.code == 0) std::abort();
  bool garbage_before = false;
  for (std::size_t cut = 0; cut <= size; ++cut) {
    std::string_view part = bytes.substr(0, cut);
    RigReply r = parse_rig_reply(part);
    bool line = part.find('\n') != std::string_view::npos;
    if (!line && r.kind != RigReply::Kind::need_more && r.kind != RigReply::Kind::garbage) {
      std::abort();
    }
    if (garbage_before && r.kind != RigReply::Kind::garbage) std::abort();
    garbage_before = r.kind == RigReply::Kind::garbage;
  }
  return 0;
}
