// The client against scripted daemons, one for each fault, and against hamlib's dummy
// daemon. The client runs as the program runs it: a poll on what it says it waits for,
// then service(); every run has a deadline.
#include "rig/rig_client.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <functional>
#include <optional>
#include <string>

#include "tests/support/fake_rigctld.h"

namespace durvo {
namespace {

using std::chrono::milliseconds;
using testing::FakeRigctld;
using testing::RigConnection;
using testing::RigDaemon;
using State = RigStatus::State;
using Clock = RigClient::Clock;

// Short times, so that each fault shows within a fraction of a second.
constexpr RigTiming quick{milliseconds(50), milliseconds(300), milliseconds(50), milliseconds(200)};
// The same, but a reply may take as long as a loaded machine makes it take: for the tests
// that count on the daemon's answers, where a reply late by 300 ms would count as a fault.
constexpr RigTiming patient{quick.interval, milliseconds(10000), quick.first_retry,
                            quick.longest_retry};

std::vector<SocketAddress> loopback(std::uint16_t port) {
  return resolve_rig_address({"127.0.0.1", port}, milliseconds(0)).addresses;
}

// Waits as the program does, until `done` holds or `timeout` passes.
// Counts the wakes in `wakes` when given.
bool run_until(RigClient& client, const std::function<bool()>& done,
               milliseconds timeout = milliseconds(5000), int* wakes = nullptr) {
  Clock::time_point deadline = Clock::now() + timeout;
  while (!done()) {
    if (wakes != nullptr) ++*wakes;
    Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    RigClient::Wait w = client.wait();
    Clock::time_point until = std::min(w.at, deadline);
    auto ms = std::chrono::ceil<milliseconds>(until - now).count();
    pollfd p{w.fd, w.events, 0};
    ::poll(&p, w.fd >= 0 ? 1 : 0, static_cast<int>(std::max<long long>(ms, 0)));
    client.service(Clock::now());
  }
  return true;
}

bool shows(RigClient& client, State state) {
  return run_until(client, [&] { return client.status().state == state; });
}

TEST(RigClient, FollowsAnAnsweringDaemonWithOneRequestAPoll) {
  FakeRigctld daemon(FakeRigctld::answering("14200000\n"));
  RigClient client(loopback(daemon.port()), patient);
  EXPECT_EQ(client.status().state, State::connecting);
  ASSERT_TRUE(shows(client, State::connected)) << rig_status_text(client.status());
  EXPECT_EQ(client.status().hz, 14200000);
  EXPECT_EQ(rig_status_text(client.status()), "rig: 14200000 Hz");
  // Polling goes on over the same connection, and no request goes unanswered first.
  ASSERT_TRUE(run_until(client, [&] { return client.answers() >= 4; }));
  EXPECT_EQ(daemon.connections(), 1);
  EXPECT_LE(daemon.requests(), static_cast<int>(client.answers()) + 1);
}

// Each fault gives its status, and the client keeps trying.
TEST(RigClient, EachFaultGivesItsStatus) {
  struct Case {
    const char* what;
    FakeRigctld::Script script;
    State state;
    std::string text;
  };
  const Case cases[] = {
      {"accepts and never answers", FakeRigctld::silent(), State::not_answering,
       "rig: not answering"},
      {"answers garbage", FakeRigctld::answering("hello\n"), State::bad_reply, "rig: bad reply"},
      {"answers two lines", FakeRigctld::answering("FM\n15000\n"), State::bad_reply,
       "rig: bad reply"},
      {"an endless line",
       [](RigConnection& c) {
         if (!c.read_request()) return;
         while (c.send(std::string(100, '7'))) c.sleep(milliseconds(5));
       },
       State::bad_reply, "rig: bad reply"},
      {"drops the connection", [](RigConnection& c) { c.read_request(); }, State::lost,
       "rig: connection lost"},
      {"half a reply, then drops",
       [](RigConnection& c) {
         if (c.read_request()) c.send("1420");
       },
       State::lost, "rig: connection lost"},
      {"sends before it is asked",
       [](RigConnection& c) {
         if (c.read_request()) c.send("14200000\n14200000\n");
         c.sleep(milliseconds(2000));
       },
       State::bad_reply, "rig: bad reply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeRigctld daemon(c.script);
    RigClient client(loopback(daemon.port()), quick);
    ASSERT_TRUE(shows(client, c.state)) << rig_status_text(client.status());
    EXPECT_EQ(rig_status_text(client.status()), c.text);
    // It reconnects after the fault.
    EXPECT_TRUE(run_until(client, [&] { return daemon.connections() >= 2; }));
  }
}

TEST(RigClient, AnErrorReplyKeepsTheConnection) {
  FakeRigctld daemon(FakeRigctld::answering("RPRT -5\n"));
  RigClient client(loopback(daemon.port()), patient);
  ASSERT_TRUE(shows(client, State::error_reply));
  EXPECT_EQ(client.status().code, -5);
  EXPECT_EQ(rig_status_text(client.status()), "rig: error -5");
  ASSERT_TRUE(run_until(client, [&] { return client.answers() >= 3; }));
  EXPECT_EQ(daemon.connections(), 1);
}

TEST(RigClient, AReplyInPiecesIsPutTogether) {
  FakeRigctld daemon([](RigConnection& c) {
    while (c.read_request()) {
      c.send("71");
      c.sleep(milliseconds(30));
      c.send("000");
      c.sleep(milliseconds(30));
      c.send("00\r\n");
    }
  });
  RigClient client(loopback(daemon.port()), patient);
  ASSERT_TRUE(shows(client, State::connected));
  EXPECT_EQ(client.status().hz, 7100000);
}

TEST(RigClient, RefusedThenFindsADaemonStartedLater) {
  std::uint16_t port = testing::free_loopback_port();
  RigClient client(loopback(port), patient);
  ASSERT_TRUE(shows(client, State::no_daemon));
  EXPECT_EQ(rig_status_text(client.status()), "rig: no rigctld");
  // The attempts are spaced by the back-off (50, 100, 200, 200 ms here), not made in a spin.
  Clock::time_point start = Clock::now();
  int wakes = 0;
  ASSERT_TRUE(run_until(
      client, [&] { return Clock::now() - start > milliseconds(600); }, milliseconds(5000),
      &wakes));
  EXPECT_LT(wakes, 30);
  EXPECT_EQ(client.status().state, State::no_daemon);

  FakeRigctld daemon(FakeRigctld::answering("3573000\n"), port);
  ASSERT_TRUE(daemon.listening());
  ASSERT_TRUE(shows(client, State::connected));
  EXPECT_EQ(client.status().hz, 3573000);
}

TEST(RigClient, CloseEndsTheConnectionForGood) {
  FakeRigctld daemon(FakeRigctld::answering("14200000\n"));
  RigClient client(loopback(daemon.port()), patient);
  ASSERT_TRUE(shows(client, State::connected));
  client.close();
  EXPECT_EQ(client.wait().fd, -1);
  EXPECT_EQ(client.wait().at, Clock::time_point::max());
  client.service(Clock::now() + std::chrono::hours(1));
  EXPECT_EQ(client.status().state, State::closed);
  EXPECT_EQ(daemon.connections(), 1);
}

TEST(RigClient, StatusTextsFitTheirCells) {
  const RigStatus statuses[] = {
      {State::connected, -1.2345678901234567e-300, 0},
      {State::connected, 123456789012345.67, 0},
      {State::connected, 1e300, 0},
      {State::connected, 0.000123, 0},
      {State::error_reply, 0, -999999},
      {State::lost, 0, 0},
  };
  for (const RigStatus& s : statuses) {
    SCOPED_TRACE(s.hz);
    EXPECT_LE(rig_status_text(s).size(), rig_status_width) << rig_status_text(s);
  }
  EXPECT_EQ(rig_status_text({State::connected, 7100000.5, 0}), "rig: 7100000.5 Hz");
}

TEST(RigClient, FollowsHamlibsDummyDaemon) {
  RigDaemon daemon;
  if (!daemon.ok()) GTEST_SKIP() << "rigctld (libhamlib-utils) is not installed";
  RigClient client(loopback(daemon.port()), patient);
  ASSERT_TRUE(shows(client, State::connected)) << rig_status_text(client.status());
  ASSERT_TRUE(daemon.set_frequency(7100000));
  EXPECT_TRUE(run_until(client, [&] { return client.status().hz == 7100000; }))
      << rig_status_text(client.status());
}

// One reading for the modes that read the radio once: its answer, or the fault within the
// two timeouts (connection and request).
TEST(RigClient, ReadsTheFrequencyOnceOrSaysTheFaultInTime) {
  struct Case {
    const char* name;
    FakeRigctld::Script script;  // null: nothing listens
    State state;
    const char* fault;
  } cases[] = {
      {"answers", FakeRigctld::answering("7100000\n"), State::connected, ""},
      {"RPRT -5", FakeRigctld::answering("RPRT -5\n"), State::error_reply,
       "rigctld answered RPRT -5 (hamlib's error 5)"},
      {"garbage", FakeRigctld::answering("hello\n"), State::bad_reply,
       "what answered is not a frequency from rigctld"},
      {"silent", FakeRigctld::silent(), State::not_answering,
       "rigctld took the connection but did not answer in time"},
      {"hangs up", [](RigConnection&) {}, State::lost, "rigctld closed the connection"},
      {"refused", nullptr, State::no_daemon,
       "nothing accepted a connection (refused, unreachable, or not in time)"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<FakeRigctld> daemon;
    const std::uint16_t port = testing::serve_or_refuse(daemon, std::move(c.script));
    // Only the silent daemon has its fault told by the timeout; the rest are told by what
    // the daemon does, however late it does it.
    const RigTiming& timing = c.state == State::not_answering ? quick : patient;
    const Clock::time_point start = Clock::now();
    const RigStatus status = read_frequency_once(loopback(port), timing);
    // It does not wait beyond its two timeouts (the margin is for a loaded machine).
    EXPECT_LT(Clock::now() - start, 2 * timing.request_timeout + milliseconds(5000));
    EXPECT_EQ(status.state, c.state) << rig_status_text(status);
    if (c.state == State::connected) {
      EXPECT_EQ(status.hz, 7100000);
    } else {
      EXPECT_EQ(rig_fault_text(status), c.fault);
    }
  }
}

}  // namespace
}  // namespace durvo
