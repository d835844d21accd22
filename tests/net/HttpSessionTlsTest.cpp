// Certificates: verified by default, also on the first request after
// creation and after Restart; trusted through SSL_CERT_FILE or, for loopback
// hosts, the local service's CA file; ignored only when a caller asks.
#include <gtest/gtest.h>

#include "net/HttpSession.h"
#include "tests/support/RecordingServer.h"
#include "tests/support/TestCertificateAuthority.h"
#include "tests/support/TestEnvironment.h"

namespace vantorel {
namespace {

using test::Always;
using test::RecordingServer;
using test::ScopedEnvironment;
using test::ScriptedReply;
using test::TemporaryDirectory;
using test::TestCertificateAuthority;

// Members are built in declaration order, so `authority` exists before `server` is signed by it.
// certFile removes SSL_CERT_FILE and dataHome points XDG_DATA_HOME at an empty folder, so no CA is
// trusted until a test writes one.
class HttpSessionTls : public ::testing::Test {
 protected:
  TestCertificateAuthority authority;
  RecordingServer server{Always(ScriptedReply::Ok("secret")), &authority};
  TemporaryDirectory folder;
  // No trust from the machine's own settings.
  ScopedEnvironment certFile{"SSL_CERT_FILE", std::nullopt};
  ScopedEnvironment dataHome{"XDG_DATA_HOME", folder.path() + "/empty"};

  // Returns true only when Open, SendText and a body of "secret" all succeed, so a refused
  // certificate shows up as false.
  bool FetchOver(HttpSession& session, const std::string& url) {
    return session.Open("GET", url) && session.SendText() && session.GetResponseText() == "secret";
  }
};

// ignoreCertificateErrors is 0 on a new session and again after Restart, so both fetches fail
// against the untrusted CA. A failed fetch leaves the header block empty.
TEST_F(HttpSessionTls, FirstRequestAfterCreationAndAfterRestartVerifiesTheCertificate) {
  HttpSession session;
  EXPECT_EQ(session.State().ignoreCertificateErrors, 0);
  EXPECT_FALSE(FetchOver(session, server.Url("/")));
  session.Restart();
  EXPECT_EQ(session.State().ignoreCertificateErrors, 0);
  EXPECT_FALSE(FetchOver(session, server.Url("/")));
  EXPECT_EQ(session.GetResponseHeaders(), "");
}

// A scheme value of 2 follows the https URL. The second fetch reuses the first connection, so
// ConnectionCount stays at 1.
TEST_F(HttpSessionTls, CertFileVariableNamesTheTrustedBundle) {
  ScopedEnvironment trust("SSL_CERT_FILE", folder.WriteFile("ca.pem", authority.caPem()));
  HttpSession session;
  EXPECT_TRUE(FetchOver(session, server.Url("/")));
  EXPECT_EQ(session.State().scheme, 2);
  EXPECT_TRUE(FetchOver(session, server.Url("/again")));
  EXPECT_EQ(server.ConnectionCount(), 1);
}

TEST_F(HttpSessionTls, LocalServiceCaIsTrustedForLoopbackHosts) {
  ScopedEnvironment local("XDG_DATA_HOME", folder.path() + "/data");
  folder.WriteFile("data/vantorel/ca.pem", authority.caPem());
  HttpSession session;
  EXPECT_TRUE(FetchOver(session, server.Url("/")));
  EXPECT_TRUE(FetchOver(session, "https://localhost:" + std::to_string(server.port()) + "/"));
  // 127.1 is 127.0.0.1 to libcurl, and so to the trust as well.
  EXPECT_TRUE(FetchOver(session, "https://127.1:" + std::to_string(server.port()) + "/"));
}

// Without XDG_DATA_HOME, the CA is looked up under HOME/.local/share/vantorel.
TEST_F(HttpSessionTls, HomeFolderHoldsTheLocalServiceCaWhenNoDataHomeIsSet) {
  ScopedEnvironment noDataHome("XDG_DATA_HOME", std::nullopt);
  ScopedEnvironment home("HOME", folder.path());
  folder.WriteFile(".local/share/vantorel/ca.pem", authority.caPem());
  HttpSession session;
  EXPECT_TRUE(FetchOver(session, server.Url("/")));
}

// Trusting the CA is not enough: the certificate must be in its time and
// name the host, and come from that CA.
TEST_F(HttpSessionTls, RefusesCertificatesOutOfTimeForAnotherHostOrFromAnotherCa) {
  // The last two fields of each request read as a validity window in seconds around the present:
  // "expired" ended a day ago, and "not yet valid" starts a day ahead.
  constexpr long kDay = 24 * 60 * 60;
  const service::ServerCertificateRequest loopback = service::LoopbackServerCertificate();
  const struct {
    const char* what;
    service::ServerCertificateRequest server;
    bool trustAnotherCa;
    bool fetched;
  } cases[] = {
      {"the service's own", loopback, false, true},
      {"expired", {"localhost", loopback.names, -2 * kDay, -kDay}, false, false},
      {"not yet valid", {"localhost", loopback.names, kDay, 2 * kDay}, false, false},
      {"another host", {"example.com", "DNS:example.com,IP:192.0.2.1", -kDay, kDay}, false, false},
      {"another CA", loopback, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own signing CA, server and pem file named after the case. For "another
    // CA", the trusted file holds a CA that did not sign the server certificate.
    TestCertificateAuthority signer(c.server);
    TestCertificateAuthority another;
    RecordingServer odd{Always(ScriptedReply::Ok("secret")), &signer};
    const std::string trusted = (c.trustAnotherCa ? another : signer).caPem();
    ScopedEnvironment trust("SSL_CERT_FILE", folder.WriteFile(std::string(c.what) + ".pem", trusted));
    HttpSession session;
    EXPECT_EQ(FetchOver(session, odd.Url("/")), c.fetched);
  }
}

// The security flag set on the open request covers only that request. It fetches "secret", but the
// next Open verifies again, so FetchOver fails.
TEST_F(HttpSessionTls, CallerCanIgnoreCertificateErrorsForOneRequest) {
  HttpSession session;
  ASSERT_TRUE(session.Open("GET", server.Url("/")));
  ASSERT_TRUE(session.SetOption(2, http::kOptionSecurityFlags, 0x3300, 4));
  ASSERT_TRUE(session.SendText());
  EXPECT_EQ(session.GetResponseText(), "secret");
  EXPECT_FALSE(FetchOver(session, server.Url("/")));
}

}  // namespace
}  // namespace vantorel
