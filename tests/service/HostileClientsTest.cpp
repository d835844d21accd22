// Clients that hold connections, send heads that never end or never stop,
// bodies without or beyond a length, weak TLS, and more face work than the
// service takes: each is cut off or refused at once, and others are served.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <openssl/err.h>

#include <future>
#include <vector>

#include "service/transport/HttpLimits.h"
#include "tests/service/RawTlsClient.h"
#include "tests/service/ServiceTestSupport.h"

namespace vantorel::service {
namespace {

using namespace vantorel::service::testing;
using namespace std::chrono_literals;

// Well past the service's deadlines (10 s), so the bounds cannot flake.
constexpr auto kCutOffBound = 20s;
// What "at once" means here: far below the deadlines a waiting service would hit.
constexpr auto kPromptly = 4s;

class HostileClientsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(service.started()) << service.startError(); }

  RawConnection TlsConnection(const TlsOffer& offer = {}) {
    auto connection = RawConnection::Open(service.port());
    EXPECT_TRUE(connection);
    EXPECT_TRUE(connection->StartTls(service.service().caCertificatePath(), offer)) << connection->handshakeError();
    return std::move(*connection);
  }

  // The raw reply to `request` sent on a fresh TLS connection.
  std::string Exchange(const std::string& request) {
    RawConnection connection = TlsConnection();
    EXPECT_TRUE(connection.Send(request));
    return connection.ReadReply(kPromptly);
  }

  std::string TokenHead() { return "GET " + service.TokenQuery() + " HTTP/1.1\r\nHost: localhost\r\n"; }

  TemporaryDirectory folder;
  RunningService service{folder.path() + "/data", 1};
};

std::string ErrorOf(const std::string& reply) {
  const auto json = ParseJson(BodyOf(reply));
  return json ? MemberText(*json, "error") : std::string();
}

TEST_F(HostileClientsTest, SlowAndSilentConnectionsAreCutOffWhileOthersAreServed) {
  std::vector<RawConnection> silent, slow;
  for (int i = 0; i < 16; ++i) {
    silent.push_back(std::move(*RawConnection::Open(service.port())));
    slow.push_back(TlsConnection());
    ASSERT_TRUE(slow.back().Send("POST " + std::string(kSearchPath) + "x HTTP/1.1\r\n"));
  }
  // A trickle of header lines does not buy more time.
  for (int line = 0; line < 3; ++line) {
    for (RawConnection& connection : slow) connection.Send("X-Trickle: " + std::to_string(line) + "\r\n");
    EXPECT_EQ(service.NewClient().Get(service.TokenQuery()).status, 200);
  }
  for (RawConnection& connection : silent) EXPECT_TRUE(connection.ClosedWithin(kCutOffBound));
  for (RawConnection& connection : slow) EXPECT_TRUE(connection.ClosedWithin(kCutOffBound));
}

TEST_F(HostileClientsTest, AnIdleKeptAliveConnectionIsClosed) {
  RawConnection connection = TlsConnection();
  ASSERT_TRUE(connection.Send(TokenHead() + "\r\n"));
  EXPECT_EQ(StatusOf(connection.ReadReply(kPromptly)), 200);
  EXPECT_TRUE(connection.ClosedWithin(kCutOffBound));
}

TEST_F(HostileClientsTest, HeadsOverTheLimitsAreRefusedWith431) {
  const auto lines = [](int count) {
    std::string extra;
    for (int i = 0; i < count; ++i) extra += "X-Line-" + std::to_string(i) + ": x\r\n";
    return extra;
  };
  const struct {
    const char* what;
    std::string extra;
    int status;
  } cases[] = {
      {"98 extra lines and Host", lines(98), 200},
      {"101 lines", lines(100), 431},
      {"a 70 KB line", "X-Big: " + std::string(70 * 1024, 'a') + "\r\n", 431},
      {"a flood of lines", lines(5000), 431},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string reply = Exchange(TokenHead() + c.extra + "\r\n");
    EXPECT_EQ(StatusOf(reply), c.status) << reply.substr(0, 200);
    if (c.status == 431) {
      EXPECT_EQ(ErrorOf(reply), "request_header_too_large");
    }
  }
}

TEST_F(HostileClientsTest, BodiesWithoutOrBeyondALengthAreRefusedAtOnce) {
  const std::string post = "POST " + std::string(kSearchPath) + "x HTTP/1.1\r\nHost: localhost\r\n";
  const struct {
    const char* what;
    std::string request;
    int status;
    const char* error;
  } cases[] = {
      {"no length", post + "Content-Type: application/json\r\n\r\n{}", 411, "length_required"},
      {"50 MB declared", post + "Content-Length: 52428800\r\n\r\n{", 413, "request_too_large"},
      {"one byte over", post + "Content-Length: 10485761\r\n\r\n", 413, "request_too_large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string reply = Exchange(c.request);
    EXPECT_EQ(StatusOf(reply), c.status) << reply.substr(0, 200);
    EXPECT_EQ(ErrorOf(reply), c.error);
  }
}

// The token endpoint reads its query only: a POST of it without a body is
// a GET in all but the method. Other POSTs still need a length.
TEST_F(HostileClientsTest, ATokenPostWithoutABodyIsAnsweredLikeAGet) {
  const std::string reply = Exchange("POST " + service.TokenQuery() + " HTTP/1.1\r\nHost: localhost\r\n\r\n");
  EXPECT_EQ(StatusOf(reply), 200) << reply.substr(0, 200);
  const auto json = ParseJson(BodyOf(reply));
  ASSERT_TRUE(json);
  EXPECT_FALSE(MemberText(*json, "access_token").empty());
  EXPECT_EQ(StatusOf(Exchange("POST " + std::string(kAddPath) + "x HTTP/1.1\r\nHost: localhost\r\n\r\n")), 411);
}

TEST_F(HostileClientsTest, AFullFaceQueueIsAnsweredAtOnceWith503) {
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  // The pool's one thread busy first, so the queue's room cannot change under the test.
  std::promise<void> running;
  ASSERT_TRUE(service.service().faceWork().TrySubmit([released, &running] {
    running.set_value();
    released.wait();
  }));
  running.get_future().wait();
  int queued = 0;
  while (service.service().faceWork().TrySubmit([released] { released.wait(); })) ++queued;
  ASSERT_GT(queued, 0);

  const std::string token = service.AccessToken();
  const std::string reply = Exchange("POST " + std::string(kSearchPath) + token +
                                     " HTTP/1.1\r\nHost: localhost\r\nContent-Length: 2\r\n\r\n{}");
  EXPECT_EQ(StatusOf(reply), 503) << reply.substr(0, 200);
  EXPECT_NE(reply.find("\r\nRetry-After: 1\r\n"), std::string::npos);
  EXPECT_EQ(ErrorOf(reply), "service_busy");
  release.set_value();
  // The queued jobs end at once now; a request finds room as soon as they have.
  Reply after;
  for (int attempt = 0; attempt < 100; ++attempt) {
    after = service.NewClient().Post(kSearchPath + token, "{}");
    if (after.status != 503) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(after.errorCode(), 222001) << after.status << " " << after.body;
}

// Megabytes are read only for a request the service would take: the others
// hear their refusal right after the head, while the body is still unsent.
TEST_F(HostileClientsTest, ALargeBodyIsReadOnlyForATokenThatAdmitsIt) {
  const std::string tenMegabytes = "Content-Length: " + std::to_string(kMaxBodyBytes) + "\r\n\r\n";
  const struct {
    const char* what;
    std::string target;
    int status;
    long long errorCode;  // 0: the reply is no face-library envelope
  } cases[] = {
      {"a made-up token", std::string(kSearchPath) + "made-up", 200, 110},
      {"no token", "/rest/2.0/face/v3/faceset/user/add", 200, 110},
      {"an unknown path", "/rest/2.0/face/v3/nothing?access_token=" + service.AccessToken(), 404, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawConnection connection = TlsConnection();
    ASSERT_TRUE(connection.Send("POST " + c.target + " HTTP/1.1\r\nHost: localhost\r\n" + tenMegabytes));
    const std::string reply = connection.ReadReply(kPromptly);
    EXPECT_EQ(StatusOf(reply), c.status) << reply.substr(0, 200);
    const auto json = ParseJson(BodyOf(reply));
    ASSERT_TRUE(json) << reply.substr(0, 200);
    if (c.errorCode) {
      EXPECT_EQ(json->value("error_code", 0LL), c.errorCode);
    }
  }
  // With a token that admits it, the same body is read and answered.
  RawConnection admitted = TlsConnection();
  ASSERT_TRUE(admitted.Send("POST " + std::string(kSearchPath) + service.AccessToken() +
                            " HTTP/1.1\r\nHost: localhost\r\n" + tenMegabytes + std::string(kMaxBodyBytes, ' ')));
  const auto json = ParseJson(BodyOf(admitted.ReadReply(kCutOffBound)));
  ASSERT_TRUE(json);
  EXPECT_EQ(json->value("error_code", 0LL), 222001);
}

// Bodies announced and not yet answered share one budget: past it, a
// request hears 503 before its body is read, and small ones still pass.
TEST_F(HostileClientsTest, BodiesInFlightShareOneBudget) {
  const std::string token = service.AccessToken();
  // "100 Continue" tells that the head was read and its body let in.
  const std::string head = "POST " + std::string(kSearchPath) + token + " HTTP/1.1\r\nHost: localhost\r\n" +
                           "Expect: 100-continue\r\nContent-Length: " + std::to_string(kMaxBodyBytes) + "\r\n\r\n";
  std::vector<RawConnection> holding;
  for (std::size_t i = 0; i < kBodiesInFlightBytes / kMaxBodyBytes; ++i) {
    holding.push_back(TlsConnection());
    ASSERT_TRUE(holding.back().Send(head));
    ASSERT_EQ(StatusOf(holding.back().ReadReply(kPromptly)), 100);
  }
  const std::string refused = Exchange(head);
  EXPECT_EQ(StatusOf(refused), 503) << refused.substr(0, 200);
  EXPECT_EQ(ErrorOf(refused), "service_busy");
  EXPECT_EQ(service.NewClient().Post(kSearchPath + token, "{}").errorCode(), 222001);
}

// At the connection cap a newcomer is let in by closing the connection that
// waited longest for its first head; an idle kept-alive one goes after those,
// and one at work never.
TEST_F(HostileClientsTest, AtTheCapANewcomerTakesTheLongestWaitingPlace) {
  TemporaryDirectory crowdedFolder;
  constexpr std::size_t kCap = 6;
  RunningService crowded{crowdedFolder.path() + "/data", 1, "", 1, kCap};
  ASSERT_TRUE(crowded.started()) << crowded.startError();
  const auto tls = [&] {
    auto connection = RawConnection::Open(crowded.port());
    EXPECT_TRUE(connection && connection->StartTls(crowded.service().caCertificatePath()));
    return std::move(*connection);
  };
  const std::string tokenHead = "GET " + crowded.TokenQuery() + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
  RawConnection idle = tls();
  ASSERT_TRUE(idle.Send(tokenHead));
  ASSERT_EQ(StatusOf(idle.ReadReply(kPromptly)), 200);
  std::vector<RawConnection> silent;
  while (silent.size() + 1 < kCap) silent.push_back(*RawConnection::Open(crowded.port()));

  // Full: a newcomer is served in the place of the oldest silent one, not of
  // the idle one, older still.
  EXPECT_EQ(crowded.NewClient().Get(crowded.TokenQuery()).status, 200);
  EXPECT_TRUE(silent.front().ClosedWithin(kPromptly));
  ASSERT_TRUE(idle.Send(tokenHead));
  EXPECT_EQ(StatusOf(idle.ReadReply(kPromptly)), 200);

  // Every place at work (bodies announced, not sent): a newcomer is closed at once.
  const std::string token = crowded.AccessToken();
  std::vector<RawConnection> working;
  for (std::size_t i = 0; i < kCap; ++i) {
    working.push_back(tls());
    ASSERT_TRUE(working.back().Send("POST " + std::string(kSearchPath) + token +
                                    " HTTP/1.1\r\nHost: localhost\r\nExpect: 100-continue\r\n"
                                    "Content-Length: 100\r\n\r\n"));
    ASSERT_EQ(StatusOf(working.back().ReadReply(kPromptly)), 100);
  }
  auto newcomer = RawConnection::Open(crowded.port());
  ASSERT_TRUE(newcomer);
  EXPECT_TRUE(newcomer->ClosedWithin(kPromptly));
  for (RawConnection& connection : working) {
    ASSERT_TRUE(connection.Send(std::string(100, ' ')));
    EXPECT_EQ(StatusOf(connection.ReadReply(kCutOffBound)), 200);
  }
}

TEST_F(HostileClientsTest, TlsTakesOnlyModernProtocolsAndSuites) {
  auto old = RawConnection::Open(service.port());
  ASSERT_TRUE(old);
  EXPECT_FALSE(old->StartTls(service.service().caCertificatePath(), {TLS1_1_VERSION, TLS1_1_VERSION, "ALL"}));
  EXPECT_NE(old->handshakeError().find("alert protocol version"), std::string::npos) << old->handshakeError();

  const struct {
    const char* suites;
    bool accepted;
  } cases[] = {
      {"ECDHE-ECDSA-AES128-GCM-SHA256", true},
      {"ECDHE-ECDSA-AES256-GCM-SHA384", true},
      {"ECDHE-ECDSA-CHACHA20-POLY1305", true},
      {"ECDHE-ECDSA-AES128-SHA", false},
      {"ECDHE-ECDSA-AES256-SHA384", false},
      {"ECDHE-ECDSA-AES128-SHA256", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suites);
    auto connection = RawConnection::Open(service.port());
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->StartTls(service.service().caCertificatePath(), {TLS1_2_VERSION, TLS1_2_VERSION, c.suites}),
              c.accepted)
        << connection->handshakeError();
  }
  EXPECT_TRUE(TlsConnection({TLS1_3_VERSION, TLS1_3_VERSION, ""}).Send(TokenHead() + "\r\n"));
}

}  // namespace
}  // namespace vantorel::service
