// The rig client behind the calculator's RigLink, and the --rig look-up and reading.
#include "program/rig_link.h"

#include <chrono>
#include <cstdio>

#include "cli/options.h"
#include "console/quote.h"
#include "program/streams.h"
#include "screen/frame.h"

namespace durvo {

// The rig's status text fits the cells the frame leaves for it.
static_assert(rig_status_width == static_cast<std::size_t>(status_width));

// --help tells the rig client's times, which are its defaults.
static_assert(RigTiming{}.interval == std::chrono::milliseconds(default_rig_interval_ms));
static_assert(RigTiming{}.request_timeout == rig_answer_time);
static_assert(RigTiming{}.longest_retry == longest_rig_retry);

ErrandWake RigClientLink::wake() {
  RigClient::Wait w = client_.wait();
  return {w.fd, w.events, w.at};
}

std::optional<double> RigClientLink::frequency() const {
  if (client_.status().state != RigStatus::State::connected) return std::nullopt;
  return client_.status().hz;
}

std::optional<RigPlace> rig_place(const std::string& text) {
  const std::optional<RigAddress> address = parse_rig_address(text);
  if (!address) {
    put(stderr,
        "durvo: --rig " + quoted_text(text) + ": not an address of the form [HOST][:PORT]\n");
    return std::nullopt;
  }
  const std::string name = "--rig " + shown_text(rig_address_text(*address));
  RigLookup lookup = resolve_rig_address(*address, rig_lookup_time);
  if (lookup.addresses.empty()) {
    put(stderr, "durvo: " + name + ": " + lookup.error + "\n");
    return std::nullopt;
  }
  return RigPlace{name, std::move(lookup.addresses)};
}

std::optional<RadioFrequency> read_radio(const std::string& text) {
  std::optional<RigPlace> place = rig_place(text);
  if (!place) return std::nullopt;
  const RigStatus status = read_frequency_once(std::move(place->addresses));
  if (status.state != RigStatus::State::connected) {
    put(stderr, "durvo: " + place->name + ": " + rig_fault_text(status) + "\n");
    return std::nullopt;
  }
  return RadioFrequency{status.hz, place->name};
}

}  // namespace durvo
