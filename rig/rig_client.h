// The connection to rigctld as a state machine that never blocks: it says what it waits
// for (a socket event, a time), and when the caller's wait ends it does what is due with
// non-blocking calls. Asks for the frequency once per interval, reconnects with a back-off,
// and keeps a status a user can read. The caller owns the waiting; the reply rules are
// rig_reply's.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "rig/rig_address.h"

namespace durvo {

struct RigStatus {
  enum class State {
    connecting,     // no connection has answered yet
    connected,      // the last request was answered with `hz`
    error_reply,    // the last request was answered "RPRT `code`"
    no_daemon,      // the connection was refused, unreachable or not accepted in time
    not_answering,  // connected, but a request went unanswered for the request timeout
    bad_reply,      // the daemon answered something that is not a reply to get_freq
    lost,           // the daemon closed the connection
    closed,         // close() was called
  };
  State state = State::connecting;
  double hz = 0;
  int code = 0;
  friend bool operator==(const RigStatus&, const RigStatus&) = default;
};

// At most this many characters: the width the screen leaves for it (status_width in
// screen/frame.h, which rig/ cannot see; the program, which sees both, checks them alike).
inline constexpr std::size_t rig_status_width = 27;

// "rig: 14200000 Hz", "rig: error -5", "rig: no rigctld", ...: at most rig_status_width.
std::string rig_status_text(const RigStatus& status);

// Why there is no frequency, in full, for a one-line message: "nothing accepted a
// connection (refused, unreachable, or not in time)", "rigctld answered RPRT -5", ...
std::string rig_fault_text(const RigStatus& status);

struct RigTiming {
  std::chrono::milliseconds interval{500};          // from one request to the next
  std::chrono::milliseconds request_timeout{1000};  // for a reply, and for a connection
  std::chrono::milliseconds first_retry{250};       // after the first failure
  std::chrono::milliseconds longest_retry{2000};    // the back-off doubles up to this
};

class RigClient {
 public:
  using Clock = std::chrono::steady_clock;

  // What the caller's wait should wake for: `fd` ready for `events` (poll(2) events; fd -1
  // none) or the time `at`, whichever comes first.
  struct Wait {
    int fd = -1;
    short events = 0;
    Clock::time_point at = Clock::time_point::max();
  };

  // Tries `addresses` in turn, the first at the first service(). No I/O happens here.
  explicit RigClient(std::vector<SocketAddress> addresses, RigTiming timing = {});
  ~RigClient();
  RigClient(const RigClient&) = delete;
  RigClient& operator=(const RigClient&) = delete;

  Wait wait() const;
  // Does whatever is ready or due at `now`, without blocking: connect, send the request,
  // read the reply, time out, reconnect. Harmless to call at any time.
  void service(Clock::time_point now);
  // Closes the connection for good.
  void close();

  const RigStatus& status() const { return status_; }
  // Grows with every answered request (a frequency or an error): a reading may repeat the
  // last one.
  unsigned long long answers() const { return answers_; }

 private:
  enum class Phase { retry_wait, connecting, idle, awaiting_reply, closed };

  void start_connect(Clock::time_point now);
  void finish_connect(Clock::time_point now);
  void send_request(Clock::time_point now);
  void read_reply(Clock::time_point now);
  void read_while_idle(Clock::time_point now);
  // Closes the socket, shows `state` and waits for the back-off before the next attempt.
  void fail(RigStatus::State state, Clock::time_point now);
  short ready_events(short events) const;  // a poll of the socket that does not wait

  std::vector<SocketAddress> addresses_;
  std::size_t next_address_ = 0;
  RigTiming timing_;
  Phase phase_ = Phase::retry_wait;
  int fd_ = -1;
  Clock::time_point due_{};  // the phase's timer (the clock's epoch: at once)
  Clock::time_point sent_at_{};
  std::chrono::milliseconds retry_;
  std::string received_;
  RigStatus status_;
  unsigned long long answers_ = 0;
};

// Asks for the frequency once, waiting for the answer: the status after the first answer
// (connected, or error_reply), or the fault of the last address once each has failed in
// turn. Each address takes at most the request timeout to connect and another to answer.
// For the modes that read the radio once, with no terminal to keep answering.
RigStatus read_frequency_once(std::vector<SocketAddress> addresses, RigTiming timing = {});

}  // namespace durvo
