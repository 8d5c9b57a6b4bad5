// The network services: HTTP GET against a loopback server the test starts, one real round trip
// to 127.0.0.1 (ICMP, or the TCP attempt that stands in for it), the simulated ping, and the
// reachability setting.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/net/http.h"
#include "engine/net/ping.h"
#include "engine/net/reachability.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "tests/loopback_server.h"

namespace {

// Exercises HTTP requests, pings and the reachability answer against servers inside the test
// process, so no outside network is needed. Requests and pings are started first and answered
// later: WaitForAnswer waits up to a limit in milliseconds, while the simulated ping advances with
// engine ticks. Settings choose limits, ping method and forced answers, and they are global, so
// they are cleared before and after each test. A test has to set them before it creates the
// request or ping they should affect.
class Net : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    engine::Settings::Get().Clear();
  }
  void TearDown() override { engine::Settings::Get().Clear(); }
};

TEST_F(Net, GetAnswersInALaterFrameWithBodyOrError) {
  testsupport::LoopbackServer server;
  // The explicit length keeps the zero byte and what follows; built from the literal alone, the
  // string would end after "PNG".
  std::string binary("\x89PNG\0\x01\xff", 7);
  server.Serve("/doc.json", R"({"Version": 3})");
  server.Serve("/icon.png", binary);
  server.Serve("/gone", "nope", 404);

  int calls = 0;
  auto doc = engine::HttpRequest::Get(server.url("/doc.json"),
                                      [&](const engine::HttpRequest&) { ++calls; });
  // All three requests are open together before the first wait, so their answers may arrive in any
  // order.
  auto icon = engine::HttpRequest::Get(server.url("/icon.png"));
  auto gone = engine::HttpRequest::Get(server.url("/gone"));
  // Nothing is answered inside the call that asked.
  EXPECT_FALSE(doc->isDone());
  ASSERT_TRUE(doc->WaitForAnswer(5000));
  ASSERT_TRUE(icon->WaitForAnswer(5000));
  ASSERT_TRUE(gone->WaitForAnswer(5000));
  // One callback was registered, on doc, and it ran exactly once.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(doc->error(), "");
  EXPECT_EQ(doc->text(), R"({"Version": 3})");
  // Compared as raw bytes, since the body holds a zero and values above 127.
  EXPECT_EQ(icon->data(), std::vector<std::uint8_t>(binary.begin(), binary.end()));
  EXPECT_EQ(gone->error(), "HTTP 404");
  EXPECT_EQ(gone->text(), "");
}

TEST_F(Net, GetRefusesOtherSchemesTooLargeAnswersAndDeadServers) {
  testsupport::LoopbackServer server;
  server.Serve("/big", std::string(5000, 'x'));
  // Set below the 5000 bytes served at /big, so that answer has to be refused for its size.
  engine::Settings::Get().Set("http.max_bytes", 4096);
  struct Case {
    std::string url, errorPart;
  };
  int deadPort = 0;
  {
    // Borrows a free port and lets the server go at the end of the block, which leaves a port
    // number with nobody listening.
    testsupport::LoopbackServer closed;
    deadPort = closed.port();
  }
  std::vector<Case> cases = {
      {"file:///etc/passwd", "only http and https"},
      {"ftp://127.0.0.1/x", "only http and https"},
      {server.url("/big"), "larger than 4096 bytes"},
      {"http://127.0.0.1:" + std::to_string(deadPort) + "/x", ""},
  };
  for (auto& c : cases) {
    auto r = engine::HttpRequest::Get(c.url);
    // A refusal still completes the request: the wait succeeds and the reason is found in error().
    ASSERT_TRUE(r->WaitForAnswer(5000)) << c.url;
    EXPECT_NE(r->error(), "") << c.url;
    EXPECT_NE(r->error().find(c.errorPart), std::string::npos) << c.url << ": " << r->error();
    EXPECT_EQ(r->text(), "") << c.url;
  }
}

TEST_F(Net, AStalledTransferHoldsUpNoOtherAndIsCancelledAtOnce) {
  testsupport::StalledServer stalled;
  testsupport::LoopbackServer server;
  server.Serve("/doc.json", "fresh");
  // Far longer than the 5 s waits below, so a timeout cannot release the stalled transfer and hide
  // a queue that is blocked behind it.
  engine::Settings::Get().Set("http.timeout_s", 120);
  int calls = 0;
  auto hung = engine::HttpRequest::Get(stalled.url("/remote.json"),
                                       [&](const engine::HttpRequest&) { ++calls; });
  auto doc = engine::HttpRequest::Get(server.url("/doc.json"));
  ASSERT_TRUE(doc->WaitForAnswer(5000)) << "the stalled transfer held up the one after it";
  EXPECT_EQ(doc->text(), "fresh");
  EXPECT_FALSE(hung->isDone());
  // The answered request no longer counts as pending; the stalled one does.
  EXPECT_EQ(engine::HttpRequest::pending(), 1);

  hung->Cancel();
  EXPECT_TRUE(hung->isDone());
  EXPECT_EQ(hung->error(), "cancelled");
  EXPECT_EQ(engine::HttpRequest::pending(), 0);
  // Cancelling quits at once, and a second cancel or a request answered later changes nothing.
  hung->Cancel();
  // Waiting for a whole new request gives a late callback from the cancelled one time to show up
  // before calls is checked.
  auto after = engine::HttpRequest::Get(server.url("/doc.json"));
  ASSERT_TRUE(after->WaitForAnswer(5000));
  EXPECT_EQ(calls, 0) << "a cancelled request never calls back";

  // Quitting: every open request is cancelled, held or not, and none calls back.
  auto held =
      engine::HttpRequest::Get(stalled.url("/a"), [&](const engine::HttpRequest&) { ++calls; });
  // The returned handle is dropped here and on the next line, yet CancelAll must still reach both
  // requests.
  engine::HttpRequest::Get(stalled.url("/b"), [&](const engine::HttpRequest&) { ++calls; });
  engine::HttpRequest::Get(server.url("/doc.json"), [&](const engine::HttpRequest&) { ++calls; });
  engine::HttpRequest::CancelAll();
  EXPECT_TRUE(held->isDone());
  EXPECT_EQ(held->error(), "cancelled");
  EXPECT_EQ(engine::HttpRequest::pending(), 0);
  // As above, a full round trip after the cancelling gives any stray callback its chance to run.
  auto last = engine::HttpRequest::Get(server.url("/doc.json"));
  ASSERT_TRUE(last->WaitForAnswer(5000));
  EXPECT_EQ(calls, 0);
}

TEST_F(Net, RealPingToLoopbackAnswers) {
  engine::Ping ping("127.0.0.1");
  // The method depends on what the system allows, so the test asks just that there is one.
  ASSERT_NE(ping.method(), engine::Ping::Method::None);
  ASSERT_TRUE(ping.WaitForAnswer(3000)) << "no answer from 127.0.0.1";
  // time() stays at -1 until an answer arrives, so zero or more means a measured trip.
  EXPECT_GE(ping.time(), 0);
  EXPECT_LT(ping.time(), 1000);
}

// The TCP attempt answers whether something listens on the port or the connection is refused.
TEST_F(Net, TcpRoundTripAnswersFromAnOpenAndARefusedPort) {
  testsupport::LoopbackServer open;
  int refusedPort = 0;
  {
    // Gives a port that refuses connections. A refusal has travelled to the host and back just
    // like an acceptance, so both ports must yield a time.
    testsupport::LoopbackServer closed;
    refusedPort = closed.port();
  }
  engine::Settings::Get().Set("network.ping_method", "tcp");
  for (int port : {open.port(), refusedPort}) {
    // The port has to be set before the Ping below is constructed, and it changes on each pass.
    engine::Settings::Get().Set("network.probe_port", port);
    engine::Ping ping("127.0.0.1");
    ASSERT_EQ(ping.method(), engine::Ping::Method::Tcp);
    ASSERT_TRUE(ping.WaitForAnswer(3000)) << "port " << port;
    EXPECT_GE(ping.time(), 0);
    EXPECT_LE(ping.time(), 119) << "port " << port;
  }
}

// CTest runs this one as an unprivileged user (tests/run_unprivileged.sh): where no ICMP socket
// is allowed, the probe still answers fast from loopback, and says once how it measures.
TEST(NetUnprivileged, ProbeAnswersFastFromLoopback) {
  if (geteuid() == 0) GTEST_SKIP() << "run as an unprivileged user by tests/run_unprivileged.sh";
  engine::Settings::Get().Clear();
  // Opens the kind of ICMP socket that needs no raw-socket privilege, to learn whether this system
  // grants it. If not, the ping must fall back to TCP; if so, the method is left unchecked.
  int icmp = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
  const bool icmpAllowed = icmp >= 0;
  if (icmp >= 0) close(icmp);
  // Capturing starts before the first ping, because the line about the method is logged once and
  // would otherwise be missed.
  engine::LogCapture log;
  // Two pings, so that a message repeated for each one would be counted twice below.
  for (int i = 0; i < 2; ++i) {
    engine::Ping ping("127.0.0.1");
    if (!icmpAllowed) {
      EXPECT_EQ(ping.method(), engine::Ping::Method::Tcp);
    }
    ASSERT_TRUE(ping.WaitForAnswer(3000)) << "no answer from 127.0.0.1";
    EXPECT_LE(ping.time(), 119);
  }
  auto said = std::count_if(log.lines().begin(), log.lines().end(), [](const engine::LogLine& l) {
    return l.text.find("ping: round trips measured with") != std::string::npos;
  });
  EXPECT_EQ(said, 1) << "the method is logged once";
}

TEST_F(Net, SimulatedPingAnswersAfterItsDelayInFrameTime) {
  engine::Settings::Get().Set("network.ping_ms", 120);
  engine::Ping ping("127.0.0.1");
  ASSERT_EQ(ping.method(), engine::Ping::Method::Simulated);
  for (int i = 0; i < 7; ++i) {  // 7 frames of 1/60 s: 116.7 ms
    engine::Engine::Get().Tick(1.0f / 60);
    EXPECT_FALSE(ping.isDone()) << "frame " << i;
    EXPECT_EQ(ping.time(), -1);
  }
  // The eighth frame brings the total to 133.3 ms, past the 120 ms delay. time() then reports the
  // configured 120, not the frame time that went by.
  engine::Engine::Get().Tick(1.0f / 60);
  EXPECT_TRUE(ping.isDone());
  EXPECT_EQ(ping.time(), 120);
}

TEST_F(Net, AnAddressThatIsNotIPv4NeverCompletes) {
  // A host name is not looked up: the ping gets no method, so the short wait runs out and time()
  // stays at -1.
  engine::Ping ping("resolver.example");
  EXPECT_EQ(ping.method(), engine::Ping::Method::None);
  EXPECT_FALSE(ping.WaitForAnswer(10));
  EXPECT_EQ(ping.time(), -1);
}

TEST_F(Net, ReachabilitySettingForcesTheAnswer) {
  auto& s = engine::Settings::Get();
  s.Set("network.reachable", "off");
  EXPECT_EQ(engine::InternetReachability(), engine::NetworkReachability::NotReachable);
  s.Set("network.reachable", "on");
  // "on" promises some connection without saying which kind, so the check is for anything but
  // NotReachable.
  EXPECT_NE(engine::InternetReachability(), engine::NetworkReachability::NotReachable);
  s.Set("network.reachable", "auto");
  // With "auto" the answer follows the machine's own interfaces, so it is compared with
  // InterfacesReachable() and holds with or without a network.
  EXPECT_EQ(engine::InternetReachability() != engine::NetworkReachability::NotReachable,
            engine::InterfacesReachable());
}

}  // namespace
