// The client's phases: waiting to retry, connecting, connected and idle, waiting for a
// reply. Every socket call is non-blocking; a write never raises SIGPIPE.
#include "rig/rig_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "rig/rig_reply.h"

namespace durvo {

namespace {

// The frequency as the daemon gave it, in hertz: whole numbers in full, others in their
// shortest form, in few enough characters for the status.
std::string hertz_text(double hz) {
  constexpr std::size_t room = rig_status_width - std::string_view("rig:  Hz").size();
  std::array<char, 64> buffer{};
  char* begin = buffer.data();
  char* end = begin + buffer.size();
  double size = std::fabs(hz);
  auto r = (size == 0 || (size >= 1e-3 && size < 1e15))
               ? std::to_chars(begin, end, hz, std::chars_format::fixed)
               : std::to_chars(begin, end, hz);
  if (r.ec != std::errc() || static_cast<std::size_t>(r.ptr - begin) > room) {
    r = std::to_chars(begin, end, hz, std::chars_format::scientific, 8);
  }
  return std::string(begin, r.ptr);
}

}  // namespace

std::string rig_status_text(const RigStatus& status) {
  using State = RigStatus::State;
  switch (status.state) {
    case State::connecting:
      return "rig: connecting";
    case State::connected:
      return "rig: " + hertz_text(status.hz) + " Hz";
    case State::error_reply:
      return "rig: error " + std::to_string(status.code);
    case State::no_daemon:
      return "rig: no rigctld";
    case State::not_answering:
      return "rig: not answering";
    case State::bad_reply:
      return "rig: bad reply";
    case State::lost:
      return "rig: connection lost";
    case State::closed:
      return "rig: closed";
  }
  return "rig: ?";
}

std::string rig_fault_text(const RigStatus& status) {
  using State = RigStatus::State;
  switch (status.state) {
    case State::connecting:
    case State::connected:
    case State::closed:
      break;
    case State::error_reply:
      return "rigctld answered RPRT " + std::to_string(status.code) + " (hamlib's error " +
             std::to_string(-status.code) + ")";
    case State::no_daemon:
      return "nothing accepted a connection (refused, unreachable, or not in time)";
    case State::not_answering:
      return "rigctld took the connection but did not answer in time";
    case State::bad_reply:
      return "what answered is not a frequency from rigctld";
    case State::lost:
      return "rigctld closed the connection";
  }
  return rig_status_text(status);
}

RigStatus read_frequency_once(std::vector<SocketAddress> addresses, RigTiming timing) {
  using Clock = RigClient::Clock;
  const std::size_t tries = std::max<std::size_t>(addresses.size(), 1);
  timing.first_retry = timing.longest_retry = std::chrono::milliseconds(0);  // the next at once
  RigClient client(std::move(addresses), timing);
  std::size_t failures = 0;
  for (;;) {
    const unsigned long long answers = client.answers();
    client.service(Clock::now());
    if (client.answers() != answers) return client.status();
    const RigClient::Wait wait = client.wait();
    // Waiting to try again (with no socket) follows a failure.
    if (wait.fd < 0 && ++failures >= tries) return client.status();
    const auto left = wait.at - Clock::now();
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    pollfd p{wait.fd, wait.events, 0};
    ::poll(&p, wait.fd < 0 ? 0 : 1, static_cast<int>(std::clamp<long long>(ms, 0, 60000)));
  }
}

RigClient::RigClient(std::vector<SocketAddress> addresses, RigTiming timing)
    : addresses_(std::move(addresses)), timing_(timing), retry_(timing.first_retry) {}

RigClient::~RigClient() {
  close();
}

void RigClient::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  phase_ = Phase::closed;
  status_ = {RigStatus::State::closed, 0, 0};
}

RigClient::Wait RigClient::wait() const {
  switch (phase_) {
    case Phase::retry_wait:
      return {-1, 0, due_};
    case Phase::connecting:
      return {fd_, POLLOUT, due_};
    case Phase::idle:
    case Phase::awaiting_reply:
      return {fd_, POLLIN, due_};
    case Phase::closed:
      break;
  }
  return {};
}

void RigClient::service(Clock::time_point now) {
  switch (phase_) {
    case Phase::retry_wait:
      if (now >= due_) start_connect(now);
      break;
    case Phase::connecting:
      if (ready_events(POLLOUT) != 0) {
        finish_connect(now);
      } else if (now >= due_) {
        fail(RigStatus::State::no_daemon, now);
      }
      break;
    case Phase::idle:
      read_while_idle(now);
      if (phase_ == Phase::idle && now >= due_) send_request(now);
      break;
    case Phase::awaiting_reply:
      read_reply(now);
      break;
    case Phase::closed:
      break;
  }
}

short RigClient::ready_events(short events) const {
  pollfd p{fd_, events, 0};
  if (::poll(&p, 1, 0) <= 0) return 0;
  return p.revents;
}

void RigClient::start_connect(Clock::time_point now) {
  if (addresses_.empty()) {
    fail(RigStatus::State::no_daemon, now);
    return;
  }
  const SocketAddress& to = addresses_[next_address_];
  fd_ = ::socket(to.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    fail(RigStatus::State::no_daemon, now);
    return;
  }
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to.storage), to.length) == 0) {
    finish_connect(now);
  } else if (errno == EINPROGRESS || errno == EINTR) {
    phase_ = Phase::connecting;
    due_ = now + timing_.request_timeout;
  } else {
    fail(RigStatus::State::no_daemon, now);
  }
}

void RigClient::finish_connect(Clock::time_point now) {
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
    fail(RigStatus::State::no_daemon, now);
    return;
  }
  send_request(now);
}

void RigClient::send_request(Clock::time_point now) {
  ssize_t n =
      ::send(fd_, frequency_request.data(), frequency_request.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n == static_cast<ssize_t>(frequency_request.size())) {
    phase_ = Phase::awaiting_reply;
    received_.clear();
    sent_at_ = now;
    due_ = now + timing_.request_timeout;
  } else if (n >= 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
    // Two bytes that do not fit: the daemon has stopped reading what it is sent.
    fail(RigStatus::State::not_answering, now);
  } else {
    fail(RigStatus::State::lost, now);
  }
}

void RigClient::read_reply(Clock::time_point now) {
  char buffer[256];
  for (;;) {
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      // Past the longest line the reply is garbage whatever follows: keep no more.
      std::size_t keep = std::min(static_cast<std::size_t>(n), max_reply_line + 2);
      received_.append(buffer, keep);
      if (received_.size() > max_reply_line + 2) break;
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      fail(RigStatus::State::lost, now);
      return;
    }
    if (errno != EINTR) break;
  }
  RigReply reply = parse_rig_reply(received_);
  switch (reply.kind) {
    case RigReply::Kind::need_more:
      if (now >= due_) fail(RigStatus::State::not_answering, now);
      return;
    case RigReply::Kind::garbage:
      fail(RigStatus::State::bad_reply, now);
      return;
    case RigReply::Kind::frequency:
      status_ = {RigStatus::State::connected, reply.hz, 0};
      break;
    case RigReply::Kind::error:
      status_ = {RigStatus::State::error_reply, 0, reply.code};
      break;
  }
  ++answers_;
  retry_ = timing_.first_retry;
  phase_ = Phase::idle;
  due_ = sent_at_ + timing_.interval;
  if (now >= due_) send_request(now);
}

// Nothing is owed between requests: a byte then is not rigctld's, and the end of the
// stream means it has gone.
void RigClient::read_while_idle(Clock::time_point now) {
  char byte;
  ssize_t n = ::recv(fd_, &byte, 1, MSG_DONTWAIT);
  if (n > 0) {
    fail(RigStatus::State::bad_reply, now);
  } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    fail(RigStatus::State::lost, now);
  }
}

void RigClient::fail(RigStatus::State state, Clock::time_point now) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  status_ = {state, 0, 0};
  if (state == RigStatus::State::no_daemon && !addresses_.empty()) {
    next_address_ = (next_address_ + 1) % addresses_.size();
  }
  phase_ = Phase::retry_wait;
  due_ = now + retry_;
  retry_ = std::min(retry_ * 2, timing_.longest_retry);
}

}  // namespace durvo
