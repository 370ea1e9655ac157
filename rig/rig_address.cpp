// The --rig text and its lookup. A name lookup (getaddrinfo_a) runs in the resolver's own
// thread, so that a slow name service costs at most the time limit.
#include "rig/rig_address.h"

#include <netdb.h>

#include <charconv>
#include <cstring>
#include <ctime>

namespace durvo {

namespace {

std::optional<std::uint16_t> parse_port(std::string_view text) {
  unsigned value = 0;
  if (text.empty() || text.size() > 5) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < 1 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// A host part holds no blank, control byte, bracket or slash: enough to refuse a typing
// slip before the name service sees it.
bool plausible_host(std::string_view host) {
  for (char c : host) {
    if (c <= ' ' || c > '~' || c == '[' || c == ']' || c == '/') return false;
  }
  return true;
}

RigLookup take_results(addrinfo* list) {
  RigLookup lookup;
  for (addrinfo* a = list; a != nullptr; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    SocketAddress s;
    std::memcpy(&s.storage, a->ai_addr, a->ai_addrlen);
    s.length = a->ai_addrlen;
    lookup.addresses.push_back(s);
  }
  return lookup;
}

addrinfo tcp_hints(int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = flags;
  return hints;
}

// One asynchronous lookup. When the time runs out and the resolver cannot cancel it, its
// thread still writes here later, so it is left allocated for the rest of the run.
struct PendingLookup {
  std::string host;
  std::string port;
  addrinfo hints{};
  gaicb request{};
};

}  // namespace

std::optional<RigAddress> parse_rig_address(std::string_view text) {
  RigAddress address{std::string(default_rig_host), default_rig_port};
  std::string_view host = text;
  std::string_view port;
  if (text.starts_with('[')) {
    std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = text.substr(1, close - 1);
    std::string_view rest = text.substr(close + 1);
    if (host.empty() || host.find(':') == std::string_view::npos) return std::nullopt;
    if (!rest.empty()) {
      if (!rest.starts_with(':')) return std::nullopt;
      port = rest.substr(1);
      if (port.empty()) return std::nullopt;
    }
  } else if (std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    if (text.find(':', colon + 1) == std::string_view::npos) {
      host = text.substr(0, colon);
      port = text.substr(colon + 1);
      if (port.empty()) return std::nullopt;
    }  // else a bare IPv6 address
  }
  if (!plausible_host(host)) return std::nullopt;
  if (!host.empty()) address.host = std::string(host);
  if (!port.empty()) {
    std::optional<std::uint16_t> number = parse_port(port);
    if (!number) return std::nullopt;
    address.port = *number;
  }
  return address;
}

std::string rig_address_text(const RigAddress& address) {
  bool v6 = address.host.find(':') != std::string::npos;
  std::string text = v6 ? "[" + address.host + "]" : address.host;
  return text + ":" + std::to_string(address.port);
}

RigLookup resolve_rig_address(const RigAddress& address, std::chrono::milliseconds timeout) {
  std::string port = std::to_string(address.port);
  addrinfo hints = tcp_hints(AI_NUMERICHOST | AI_NUMERICSERV);
  addrinfo* list = nullptr;
  if (::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &list) == 0) {
    RigLookup lookup = take_results(list);
    ::freeaddrinfo(list);
    return lookup;
  }

  auto* pending = new PendingLookup{address.host, port, tcp_hints(AI_NUMERICSERV)};
  pending->request.ar_name = pending->host.c_str();
  pending->request.ar_service = pending->port.c_str();
  pending->request.ar_request = &pending->hints;
  gaicb* requests[] = {&pending->request};
  if (::getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr) != 0) {
    delete pending;
    return {{}, "cannot start the name lookup"};
  }
  auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = ::gai_error(&pending->request);
  while (status == EAI_INPROGRESS) {
    auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) break;
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    timespec limit{static_cast<time_t>(seconds.count()),
                   static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
    ::gai_suspend(requests, 1, &limit);  // also returns on a signal: look again
    status = ::gai_error(&pending->request);
  }
  if (status == EAI_INPROGRESS) {
    if (::gai_cancel(&pending->request) == EAI_CANCELED) delete pending;
    return {{}, "no answer from the name service"};
  }
  RigLookup lookup;
  if (status == 0) {
    lookup = take_results(pending->request.ar_result);
    ::freeaddrinfo(pending->request.ar_result);
  } else {
    lookup.error = ::gai_strerror(status);
  }
  delete pending;
  if (lookup.addresses.empty() && lookup.error.empty()) lookup.error = "no address";
  return lookup;
}

}  // namespace durvo
