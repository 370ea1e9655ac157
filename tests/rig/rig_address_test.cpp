// The --rig address: its forms and defaults, and the lookup of numbers and names.
#include "rig/rig_address.h"

#include <gtest/gtest.h>

#include <netinet/in.h>

#include <string>

namespace durvo {
namespace {

TEST(RigAddress, Forms) {
  struct Case {
    std::string text;
    std::string host;
    int port;  // 0: refused
  };
  const Case cases[] = {
      {"", "127.0.0.1", 4532},
      {"radio.local", "radio.local", 4532},
      {"192.168.1.7:4533", "192.168.1.7", 4533},
      {":4600", "127.0.0.1", 4600},
      {"[::1]", "::1", 4532},
      {"[::1]:4533", "::1", 4533},
      {"::1", "::1", 4532},
      {"fe80::1", "fe80::1", 4532},
      {"host:65535", "host", 65535},
      {"host:", "", 0},
      {"host:0", "", 0},
      {"host:65536", "", 0},
      {"host:45x", "", 0},
      {"host:+45", "", 0},
      {"[::1", "", 0},
      {"[::1]4533", "", 0},
      {"[::1]:", "", 0},
      {"[]", "", 0},
      {"[host]", "", 0},
      {"a b", "", 0},
      {"a/b", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<RigAddress> a = parse_rig_address(c.text);
    if (c.port == 0) {
      EXPECT_FALSE(a.has_value());
      continue;
    }
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->host, c.host);
    EXPECT_EQ(a->port, c.port);
  }
  EXPECT_EQ(rig_address_text({"::1", 4533}), "[::1]:4533");
  EXPECT_EQ(rig_address_text({"127.0.0.1", 4532}), "127.0.0.1:4532");
}

TEST(RigAddress, NumbersNeedNoNameServiceAndNamesAreLookedUp) {
  RigLookup v4 = resolve_rig_address({"127.0.0.1", 4533}, std::chrono::milliseconds(0));
  ASSERT_EQ(v4.addresses.size(), 1u) << v4.error;
  const auto& in = reinterpret_cast<const sockaddr_in&>(v4.addresses[0].storage);
  EXPECT_EQ(in.sin_family, AF_INET);
  EXPECT_EQ(ntohs(in.sin_port), 4533);

  RigLookup v6 = resolve_rig_address({"::1", 4532}, std::chrono::milliseconds(0));
  ASSERT_EQ(v6.addresses.size(), 1u) << v6.error;
  EXPECT_EQ(v6.addresses[0].storage.ss_family, AF_INET6);

  RigLookup name = resolve_rig_address({"localhost", 4532}, std::chrono::milliseconds(5000));
  EXPECT_FALSE(name.addresses.empty()) << name.error;

  // A name under the reserved .invalid domain never resolves (RFC 6761); where no name
  // service answers, the time limit ends the lookup.
  RigLookup none =
      resolve_rig_address({"no-such-rig.invalid", 4532}, std::chrono::milliseconds(2000));
  EXPECT_TRUE(none.addresses.empty());
  EXPECT_FALSE(none.error.empty());
}

}  // namespace
}  // namespace durvo
