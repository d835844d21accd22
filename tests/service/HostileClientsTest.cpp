// Clients that hold connections, send heads that never end or never stop,
// bodies without or beyond a length, weak TLS, and more face work than the
// service takes: each is cut off or refused at once, and others are served.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <openssl/err.h>

#include <future>
#include <vector>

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
