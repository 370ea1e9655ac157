// Where rigctld listens: the text of --rig taken apart, and the one name lookup made before
// the terminal is set up. Owns the defaults (127.0.0.1, port 4532) and the lookup's time
// limit; connecting is the client's.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace durvo {

inline constexpr std::string_view default_rig_host = "127.0.0.1";
inline constexpr std::uint16_t default_rig_port = 4532;

struct RigAddress {
  std::string host;  // a name or an address, without brackets
  std::uint16_t port = default_rig_port;
  friend bool operator==(const RigAddress&, const RigAddress&) = default;
};

// "[HOST][:PORT]": HOST a name, an IPv4 address or an IPv6 address in brackets ("[::1]",
// "[::1]:4533"; a bare IPv6 address, with two colons or more, takes the default port).
// Either part may be left out ("", ":4533", "radio"). PORT is 1 to 65535. nullopt for any
// other text.
std::optional<RigAddress> parse_rig_address(std::string_view text);

// "HOST:PORT", with brackets round an IPv6 address: how messages name the address.
std::string rig_address_text(const RigAddress& address);

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

struct RigLookup {
  std::vector<SocketAddress> addresses;  // TCP addresses, in the resolver's order
  std::string error;                     // why there are none
};

// Resolves `address` once, for TCP. A numeric address is taken as it is, without asking
// any name service; a name is looked up, waiting at most `timeout`.
RigLookup resolve_rig_address(const RigAddress& address, std::chrono::milliseconds timeout);

}  // namespace durvo
