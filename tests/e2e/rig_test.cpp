// The built program with --rig on a pseudo-terminal: it follows hamlib's dummy rigctld as
// rigctl turns the knob, draws nothing when the frequency stays, and keeps answering keys
// whatever the daemon does, finding one that starts late.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/command_loop.h"
#include "app/rig_follow.h"
#include "rig/rig_client.h"
#include "tests/e2e/program_options.h"
#include "tests/support/fake_rigctld.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/pty_session.h"
#include "tests/support/shows_model.h"

namespace durvo {
namespace {

using pty::Session;
using std::chrono::milliseconds;
using testing::FakeRigctld;
using testing::FakeTerminal;
using testing::RigConnection;
using testing::RigDaemon;

const milliseconds timeout{15000};

pty::Options with_rig(const std::string& address) {
  return program_options({"--rig", address, "--rig-interval", "100"});
}

// The screen the calculator shows, in-process, once it has entered `hz` from the radio.
class OneReading : public RigLink {
 public:
  explicit OneReading(double hz) : hz_(hz) {}
  ErrandWake wake() override { return {}; }
  void serve(Terminal::Clock::time_point) override {}
  std::optional<double> frequency() const override { return hz_; }
  std::string status() const override {
    return rig_status_text({RigStatus::State::connected, hz_, 0});
  }
  void close() override {}

 private:
  double hz_;
};

ScreenModel expected_after_reading(double hz) {
  FakeTerminal terminal;
  Console console{terminal};
  CalcState state;
  CoaxCatalogue catalogue;
  start_up(state, catalogue, console);
  OneReading link(hz);
  RigFollower follower(link, console);
  EXPECT_THROW(run_command_loop(state, catalogue, console, follower), testing::ScriptEnded);
  return console.screen();
}

bool shows(Session& term, const ScreenModel& model) {
  return term.wait_for([&] { return pty::model_difference(term.screen(), model, {true}).empty(); },
                       timeout);
}

bool status_reads(Session& term, const std::string& text) {
  return term.wait_for([&] { return term.screen().text(1, 54, 80).starts_with(text); }, timeout);
}

TEST(RigEndToEnd, FollowsTheDummyDaemonAndDrawsNothingForTheSameFrequency) {
  RigDaemon daemon;
  if (!daemon.ok()) GTEST_SKIP() << "rigctld (libhamlib-utils) is not installed";
  ASSERT_TRUE(daemon.set_frequency(14200000));
  Session term(with_rig(daemon.address()));
  EXPECT_TRUE(shows(term, expected_after_reading(14200000))) << term.screen().dump();
  EXPECT_EQ(term.screen().text(1, 54, 80), "rig: 14200000 Hz           ");

  ASSERT_TRUE(daemon.set_frequency(7100000));
  EXPECT_TRUE(shows(term, expected_after_reading(7100000))) << term.screen().dump();
  EXPECT_EQ(term.screen().text(1, 54, 80), "rig: 7100000 Hz            ");
  EXPECT_EQ(term.screen().text(23, 53, 56), "Freq");
  EXPECT_EQ(term.screen().text(8, 60, 75), " MHz Mega-Hertz ");

  // The knob set to the same frequency: polls go on, and not a byte is drawn.
  ASSERT_TRUE(term.wait_quiet(milliseconds(300), timeout));
  std::size_t before = term.output().size();
  ASSERT_TRUE(daemon.set_frequency(7100000));
  term.pump(std::chrono::steady_clock::now() + milliseconds(1000));
  EXPECT_EQ(term.output().size(), before) << pty::visible(term.output().substr(before));

  // Quit closes it all and leaves the terminal as it was.
  term.send("\x1b[21~");  // F10
  std::optional<int> status = term.wait_exit(timeout);
  ASSERT_TRUE(status.has_value()) << term.screen().dump();
  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(pty::same_settings(term.initial_settings(), term.settings()));
}

// Whatever the daemon does, the status says so and the keys are answered.
TEST(RigEndToEnd, KeepsAnsweringKeysWhateverTheDaemonDoes) {
  struct Case {
    const char* what;
    FakeRigctld::Script script;
    std::string status;
  };
  const Case cases[] = {
      {"accepts and never answers", FakeRigctld::silent(), "rig: not answering"},
      {"an endless line",
       [](RigConnection& c) {
         if (!c.read_request()) return;
         while (c.send(std::string(100, '7'))) c.sleep(milliseconds(1));
       },
       "rig: bad reply"},
      {"an error reply", FakeRigctld::answering("RPRT -5\n"), "rig: error -5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeRigctld daemon(c.script);
    Session term(with_rig("127.0.0.1:" + std::to_string(daemon.port())));
    EXPECT_TRUE(status_reads(term, c.status)) << term.screen().dump();
    term.send("\x1b[17~");  // F6
    EXPECT_TRUE(term.wait_for([&] { return term.screen().text(23, 53, 55) == "Mhz"; }, timeout))
        << term.screen().dump();
    EXPECT_EQ(term.screen().text(1, 54, 80).substr(0, c.status.size()), c.status);
    term.send("\x1b[21~");  // F10
    std::optional<int> status = term.wait_exit(timeout);
    ASSERT_TRUE(status.has_value()) << term.screen().dump();
    EXPECT_EQ(*status, 0);
  }
}

TEST(RigEndToEnd, FindsADaemonStartedLater) {
  std::uint16_t port = testing::free_loopback_port();
  Session term(with_rig("127.0.0.1:" + std::to_string(port)));
  EXPECT_TRUE(status_reads(term, "rig: no rigctld")) << term.screen().dump();
  FakeRigctld daemon(FakeRigctld::answering("14200000\n"), port);
  ASSERT_TRUE(daemon.listening());
  EXPECT_TRUE(shows(term, expected_after_reading(14200000))) << term.screen().dump();
}

}  // namespace
}  // namespace durvo
