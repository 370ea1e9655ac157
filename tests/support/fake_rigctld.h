// Stand-ins for rigctld in tests, on loopback only: a small server on its own thread that
// answers each connection by a script (to play every fault a daemon can have), and the
// real dummy daemon of hamlib with rigctl to turn its knob.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace durvo::testing {

using std::chrono::milliseconds;

// A loopback port that nothing listens on (just now).
std::uint16_t free_loopback_port();

// One accepted connection, as the script sees it. Every wait in here ends when the server
// stops, so no script outlives its test.
class RigConnection {
 public:
  RigConnection(int fd, const std::atomic<bool>& stop, std::atomic<int>& requests);
  ~RigConnection();
  // Reads up to the next LF; false when the client has gone or the server stops.
  bool read_request();
  // Sends all of `bytes`; false when the client has gone or the server stops.
  bool send(std::string_view bytes);
  void sleep(milliseconds time);
  bool stopping() const { return stop_; }

 private:
  int fd_;
  const std::atomic<bool>& stop_;
  std::atomic<int>& requests_;
  std::string pending_;
};

class FakeRigctld {
 public:
  using Script = std::function<void(RigConnection&)>;
  // Listens on 127.0.0.1:`port` (0: a free port) and runs `script` for each connection in
  // turn; the connection is closed when the script returns.
  explicit FakeRigctld(Script script, std::uint16_t port = 0);
  ~FakeRigctld();
  FakeRigctld(const FakeRigctld&) = delete;
  FakeRigctld& operator=(const FakeRigctld&) = delete;

  bool listening() const { return listen_fd_ >= 0; }
  std::uint16_t port() const { return port_; }
  int connections() const { return connections_; }
  int requests() const { return requests_; }

  // Scripts for the usual daemons.
  static Script answering(std::string reply);  // the same reply to every request
  static Script silent();                      // reads requests, never answers

 private:
  void serve();

  Script script_;
  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

// The port of a daemon started in `daemon` with `script`; with a null script, a port that
// nothing listens on, where a connection is refused.
std::uint16_t serve_or_refuse(std::optional<FakeRigctld>& daemon, FakeRigctld::Script script);

// hamlib's rigctld with its dummy radio (model 1) on a free loopback port.
class RigDaemon {
 public:
  RigDaemon();  // started and accepting, or not ok() (rigctld missing or never ready)
  ~RigDaemon();
  RigDaemon(const RigDaemon&) = delete;
  RigDaemon& operator=(const RigDaemon&) = delete;

  bool ok() const { return pid_ > 0; }
  std::uint16_t port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Sets the dummy radio's frequency with `rigctl -m 2 -r 127.0.0.1:PORT F hz`, as a
  // knob would; true when rigctl succeeded.
  bool set_frequency(long long hz) const;

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace durvo::testing
