// The scripted rigctld and the real one: sockets and processes for the tests, every wait
// bounded.
#include "tests/support/fake_rigctld.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace durvo::testing {

namespace {

// Gives tests a loopback peer, either scripted inside this process or a real daemon run as a
// child. FakeRigctld binds and listens before its thread starts, so a client can connect as soon
// as the object exists; serve() then takes one client at a time and hands it to the script as a
// RigConnection. The stop flag and the request count belong to the server and are lent to the
// connection by reference. RigDaemon instead builds on spawn() and wait_for_exit(), which start a
// program and reap it. Socket waits are cut into 20 ms slices so that a stop is noticed soon.
constexpr milliseconds step{20};  // how often a wait looks at the stop flag

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

std::uint16_t port_of(int fd) {
  sockaddr_in a{};
  socklen_t length = sizeof a;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) return 0;
  return ntohs(a.sin_port);
}

// Runs a program without a shell, its output thrown away; returns its pid or -1 (also when
// it cannot be run). It is killed when this process dies, so a test killed for its timeout
// leaves no daemon behind.
pid_t spawn(const std::vector<std::string>& args) {
  // Built before the fork, because the child must not allocate. exec wants writable char pointers,
  // which point into this copy, so it must not change afterwards.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  int failed[2];  // the child's exec error, if any; closed by a successful exec
  if (::pipe2(failed, O_CLOEXEC) != 0) return -1;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here: other threads may hold locks.
    ::close(failed[0]);
    // The death signal covers only a parent that dies after this call. One that died between fork
    // and here shows as a changed parent pid.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
    int null_in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int null_out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_in < 0 || null_out < 0 || ::dup2(null_in, 0) < 0 || ::dup2(null_out, 1) < 0 ||
        ::dup2(null_out, 2) < 0) {
      ::_exit(127);
    }
    // dup2 clears close-on-exec on its copy but does nothing when both numbers are equal, as when
    // open returned 0 because stdin was closed. The program would then lose that descriptor at
    // exec.
    for (int fd = 0; fd <= 2; ++fd) ::fcntl(fd, F_SETFD, 0);  // one may have been opened as itself
    ::execvp(argv[0], argv.data());
    int error = errno;
    ssize_t n = ::write(failed[1], &error, sizeof error);
    (void)n;
    ::_exit(127);
  }
  ::close(failed[1]);
  if (pid < 0) {
    ::close(failed[0]);
    return -1;
  }
  int error = 0;
  ssize_t n;
  // Blocks until the child's end of the pipe closes or an errno arrives. The parent's own write
  // end has to be closed first, or end of file would never come.
  while ((n = ::read(failed[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(failed[0]);
  if (n > 0) {
    int status = 0;
    // A child whose exec failed is reaped here, since the caller gets no pid to wait for.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return -1;
  }
  return pid;
}

// Waits for `pid` up to `timeout`; its exit status, or -1 when it is still running.
int wait_for_exit(pid_t pid, milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    // A death by signal is told apart as in a shell: SIGKILL (9) gives 137. Neither form is
    // negative, so -1 stays free for "no status".
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0 || std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(milliseconds(5));
  }
}

bool accepts_connections(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = loopback(port);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

std::uint16_t free_loopback_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = loopback(0);
  std::uint16_t port = 0;
  // Binding to port 0 makes the kernel choose, and port_of() reads the choice back. The result is
  // 0 when the bind fails.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) port = port_of(fd);
  ::close(fd);
  return port;
}

std::uint16_t serve_or_refuse(std::optional<FakeRigctld>& daemon, FakeRigctld::Script script) {
  if (!script) return free_loopback_port();
  // emplace first destroys a daemon already held, which stops and joins its thread.
  return daemon.emplace(std::move(script)).port();
}

// --- RigConnection

RigConnection::RigConnection(int fd, const std::atomic<bool>& stop, std::atomic<int>& requests)
    : fd_(fd), stop_(stop), requests_(requests) {}

RigConnection::~RigConnection() {
  ::close(fd_);
}

bool RigConnection::read_request() {
  for (;;) {
    // Buffered bytes come before the stop flag and the socket: two lines received together give
    // two true returns from one recv. A last line without LF is not counted.
    std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      pending_.erase(0, end + 1);
      ++requests_;
      return true;
    }
    if (stop_) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(step.count())) <= 0) continue;
    char buffer[256];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

bool RigConnection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (stop_) return false;
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, static_cast<int>(step.count())) <= 0) continue;
    // POLLOUT promises room for some bytes, not all. Without MSG_DONTWAIT a large reply could
    // block here, out of reach of the stop flag; without MSG_NOSIGNAL a client that left would
    // raise SIGPIPE.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void RigConnection::sleep(milliseconds time) {
  auto until = std::chrono::steady_clock::now() + time;
  while (!stop_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(step / 4);
}

// --- FakeRigctld

FakeRigctld::FakeRigctld(Script script, std::uint16_t port) : script_(std::move(script)) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a = loopback(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    // Leaves the descriptor at -1, the port at 0 and no thread, which listening() and the
    // destructor rely on.
    return;
  }
  listen_fd_ = fd;
  port_ = port_of(fd);
  thread_ = std::thread([this] { serve(); });
}

FakeRigctld::~FakeRigctld() {
  stop_ = true;
  // Join before closing: the thread still polls the listening descriptor, whose number could be
  // reused once closed.
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) ::close(listen_fd_);
}

void FakeRigctld::serve() {
  while (!stop_) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(step.count())) <= 0) continue;
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    RigConnection connection(fd, stop_, requests_);
    // Runs on the server thread, so a second client waits in the listen backlog until the script
    // returns.
    script_(connection);
  }
}

FakeRigctld::Script FakeRigctld::answering(std::string reply) {
  return [reply](RigConnection& c) {
    while (c.read_request() && c.send(reply)) {
    }
  };
}

FakeRigctld::Script FakeRigctld::silent() {
  return [](RigConnection& c) {
    while (c.read_request()) {
    }
  };
}

// --- RigDaemon

RigDaemon::RigDaemon() {
  // A port found free may be taken before rigctld binds it: then it exits, and another
  // port is tried.
  for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) {
    std::uint16_t port = free_loopback_port();
    pid_t pid = spawn({"rigctld", "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(port)});
    // A program that cannot be run fails the same on another port, so no attempt follows.
    if (pid < 0) return;
    auto deadline = std::chrono::steady_clock::now() + milliseconds(10000);
    while (std::chrono::steady_clock::now() < deadline) {
      if (accepts_connections(port)) {
        pid_ = pid;
        port_ = port;
        break;
      }
      if (wait_for_exit(pid, milliseconds(0)) >= 0) break;
      std::this_thread::sleep_for(milliseconds(10));
    }
    if (pid_ < 0 && wait_for_exit(pid, milliseconds(0)) < 0) {
      ::kill(pid, SIGKILL);
      wait_for_exit(pid, milliseconds(5000));
    }
  }
}

RigDaemon::~RigDaemon() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // SIGTERM gets five seconds to work before SIGKILL; the second wait reaps the process.
  if (wait_for_exit(pid_, milliseconds(5000)) < 0) {
    ::kill(pid_, SIGKILL);
    wait_for_exit(pid_, milliseconds(5000));
  }
}

bool RigDaemon::set_frequency(long long hz) const {
  pid_t pid = spawn({"rigctl", "-m", "2", "-r", address(), "F", std::to_string(hz)});
  if (pid < 0) return false;
  int status = wait_for_exit(pid, milliseconds(10000));
  if (status < 0) {
    ::kill(pid, SIGKILL);
    wait_for_exit(pid, milliseconds(5000));
  }
  // A timeout leaves status at -1, so it counts as failure like a nonzero exit.
  return status == 0;
}

}  // namespace durvo::testing
