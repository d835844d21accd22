// The request cycle against a recording server: what goes on the wire for
// Open, Send and SendText, URL forms, method rules and connection reuse.
#include <gtest/gtest.h>

#include "net/HttpSession.h"
#include "tests/support/RecordingServer.h"

namespace vantorel {
namespace {

using test::Always;
using test::RecordingServer;
using test::ScriptedReply;

// This is the agent line sent when no agent was given. Unlike the block that follows, it has a
// space after the colon.
constexpr char kAgentLine[] = "User-Agent: Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.2)\r\n";
// The default block writes each line with no space after the colon.
constexpr char kThreeLineBlock[] = "Accept:*/*\r\nAccept-Language:zh-cn\r\nCache-Control:no-cache\r\n";

// The server listens on the loopback address, so the Host line names it by IP address and port.
std::string HostLine(const RecordingServer& server) {
  return "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
}

std::string Authority(const RecordingServer& server) { return "127.0.0.1:" + std::to_string(server.port()); }

// A GET without a body gets the agent line and only the three-line block, with neither
// Content-Type nor Content-Length.
TEST(HttpSessionCore, TokenRequestSendsTheThreeLineBlockByteForByte) {
  RecordingServer server(Always(ScriptedReply::Ok("hello")));
  HttpSession session;
  ASSERT_TRUE(session.Open("GET", server.Url("/token?grant_type=client_credentials")));
  ASSERT_TRUE(session.SendText());
  EXPECT_EQ(session.GetResponseText(), "hello");

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // Order on the wire is: request line, Host, agent, default block, then a blank line.
  EXPECT_EQ(requests[0].head, "GET /token?grant_type=client_credentials HTTP/1.1\r\n" + HostLine(server) +
                                  kAgentLine + kThreeLineBlock + "\r\n");
  EXPECT_EQ(requests[0].body, "");
}

// A Content-Type the caller sets before sending is kept. It goes ahead of the default block, and
// no form type is added beside it.
TEST(HttpSessionCore, FaceRequestKeepsItsJsonContentTypeOverTheFormDefault) {
  RecordingServer server(Always(ScriptedReply::Ok("{\"error_code\":0}")));
  HttpSession session;
  ASSERT_TRUE(session.Open("POST", server.Url("/rest/2.0/face/v3/search?access_token=t")));
  ASSERT_TRUE(session.SetContentType("application/json"));
  ASSERT_TRUE(session.SendText("{\"a\":1}"));
  EXPECT_EQ(session.GetResponseText(), "{\"error_code\":0}");

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // With a body, Content-Length comes last. It is 7, for the seven bytes of {"a":1}.
  EXPECT_EQ(requests[0].head, "POST /rest/2.0/face/v3/search?access_token=t HTTP/1.1\r\n" + HostLine(server) +
                                  kAgentLine + "Content-Type:application/json\r\n" + kThreeLineBlock +
                                  "Content-Length: 7\r\n\r\n");
  EXPECT_EQ(requests[0].body, "{\"a\":1}");
}

// A body, or a POST method in any case, selects the four-line block: the three lines plus the form
// Content-Type. Content-Length follows it even when a POST body is empty.
TEST(HttpSessionCore, BodyOrPostChoosesTheFourLineBlock) {
  struct Case {
    const char* method;
    const char* body;
    const char* requestLine;
    const char* lengthLine;
  };
  // Lowercase "post" is sent upper-cased in the request line.
  const Case cases[] = {
      {"GET", "x=1", "GET /f HTTP/1.1", "Content-Length: 3\r\n"},
      {"POST", "", "POST /f HTTP/1.1", "Content-Length: 0\r\n"},
      {"post", "x=1", "POST /f HTTP/1.1", "Content-Length: 3\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " with body \"" + c.body + "\"");
    RecordingServer server(Always(ScriptedReply::Ok("")));
    HttpSession session;
    ASSERT_TRUE(session.Open(c.method, server.Url("/f")));
    ASSERT_TRUE(session.SendText(c.body));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Unlike a caller's own Content-Type, the form type comes after the three-line block.
    EXPECT_EQ(requests[0].head, std::string(c.requestLine) + "\r\n" + HostLine(server) + kAgentLine +
                                    kThreeLineBlock + "Content-Type:application/x-www-form-urlencoded\r\n" +
                                    c.lengthLine + "\r\n");
    EXPECT_EQ(requests[0].body, c.body);
  }
}

TEST(HttpSessionCore, UrlFormsReachTheServerAsPathAndQuery) {
  RecordingServer server(Always(ScriptedReply::Ok("")));
  struct Case {
    std::string url;
    std::string sentUrl;
    std::string requestLine;
  };
  const std::string authority = Authority(server);
  const Case cases[] = {
      {authority + "/a", "http://" + authority + "/a", "GET /a HTTP/1.1"},
      {"HTTP://" + authority + "/b", "HTTP://" + authority + "/b", "GET /b HTTP/1.1"},
      {"http://" + authority, "http://" + authority, "GET / HTTP/1.1"},
      {"http://" + authority + "/p?q=1&r=2", "http://" + authority + "/p?q=1&r=2", "GET /p?q=1&r=2 HTTP/1.1"},
  };
  // One session serves all cases, so each Open replaces the URL left by the previous one.
  HttpSession session;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    ASSERT_TRUE(session.Open("GET", c.url));
    EXPECT_EQ(session.State().url, c.sentUrl);
    // Every form here gives scheme 1, including the upper-case one.
    EXPECT_EQ(session.State().scheme, 1);
    ASSERT_TRUE(session.SendText());
    EXPECT_EQ(server.Requests().back().RequestLine(), c.requestLine);
  }
}

TEST(HttpSessionCore, SchemeRulesOfOpen) {
  HttpSession session;
  ASSERT_TRUE(session.Open("GET", "a.b"));  // shorter than 8 bytes
  EXPECT_EQ(session.State().url, "http://a.b");
  ASSERT_TRUE(session.Open("GET", "example.test/x"));
  EXPECT_EQ(session.State().url, "http://example.test/x");
  EXPECT_FALSE(session.Open("GET", "ftp://example.test/x"));
  EXPECT_EQ(session.State().url, "http://ftp://example.test/x");
  ASSERT_TRUE(session.Open("GET", "HTTPS://example.test/x"));
  EXPECT_EQ(session.State().url, "HTTPS://example.test/x");
  // HTTPS in any case gives scheme 2 and the default port 443.
  EXPECT_EQ(session.State().scheme, 2);
  EXPECT_EQ(session.State().port, 443);
}

TEST(HttpSessionCore, MethodRulesForIsPost) {
  HttpSession session;
  const std::string url = "http://example.test/";
  ASSERT_TRUE(session.Open("post", url));
  EXPECT_EQ(session.State().isPost, 1);
  // With the method omitted, isPost is 1 even though the request line sent is GET, as the next
  // test shows.
  ASSERT_TRUE(session.Open(std::nullopt, url));
  EXPECT_EQ(session.State().isPost, 1);
  ASSERT_TRUE(session.Open("", url));
  EXPECT_EQ(session.State().isPost, 1);
  // Any other method gives 0.
  ASSERT_TRUE(session.Open("PUT", url));
  EXPECT_EQ(session.State().isPost, 0);
  session.SetDefaultHeaders(false);
  // With default headers off, even POST leaves isPost at 0.
  ASSERT_TRUE(session.Open("POST", url));
  EXPECT_EQ(session.State().isPost, 0);
}

TEST(HttpSessionCore, OmittedMethodSendsGet) {
  RecordingServer server(Always(ScriptedReply::Ok("")));
  HttpSession session;
  ASSERT_TRUE(session.Open(std::nullopt, server.Url("/m")));
  ASSERT_TRUE(session.SendText());
  EXPECT_EQ(server.Requests().at(0).RequestLine(), "GET /m HTTP/1.1");
}

TEST(HttpSessionCore, ConsecutiveRequestsShareOneConnection) {
  RecordingServer server(Always(ScriptedReply::Ok("body")));
  HttpSession session;
  ASSERT_TRUE(session.Open("GET", server.Url("/1")));
  // The handle is taken before the first send and compared after a second Open that uses a
  // different path and method.
  const http::HttpHandle connection = session.ConnectionHandle();
  ASSERT_TRUE(session.SendText());
  EXPECT_EQ(session.GetResponseText(), "body");
  ASSERT_TRUE(session.Open("POST", server.Url("/2")));
  EXPECT_EQ(session.ConnectionHandle(), connection);
  ASSERT_TRUE(session.SendText("x"));
  EXPECT_EQ(session.GetResponseText(), "body");

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // A single accepted connection and a shared client port show that the second request reused the
  // socket.
  EXPECT_EQ(server.ConnectionCount(), 1);
  EXPECT_EQ(requests[0].clientPort, requests[1].clientPort);
}

// Changing only the case of the host name, or only the port, gives a new connection handle.
TEST(HttpSessionCore, AnotherPortOrHostSpellingMakesANewConnectionHandle) {
  RecordingServer first(Always(ScriptedReply::Ok("")));
  RecordingServer second(Always(ScriptedReply::Ok("")));
  HttpSession session;
  ASSERT_TRUE(session.Open("GET", "http://localhost:" + std::to_string(first.port()) + "/"));
  http::HttpHandle connection = session.ConnectionHandle();
  ASSERT_TRUE(session.Open("GET", "http://LOCALHOST:" + std::to_string(first.port()) + "/"));
  EXPECT_NE(session.ConnectionHandle(), connection);
  connection = session.ConnectionHandle();
  ASSERT_TRUE(session.Open("GET", "http://LOCALHOST:" + std::to_string(second.port()) + "/"));
  EXPECT_NE(session.ConnectionHandle(), connection);
  EXPECT_EQ(session.State().port, second.port());
}

TEST(HttpSessionCore, UrlThatDoesNotCrackChangesOnlyUrl) {
  HttpSession session;
  ASSERT_TRUE(session.Open("GET", "http://example.test/a"));
  const http::HttpHandle request = session.RequestHandle();
  // Each URL fails to split into parts: an empty host, a port above 65535, a non-numeric port, or
  // an unclosed bracket.
  for (const char* bad : {"http://:80/", "http://host:99999/", "http://host:x/", "http://[::1/"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(session.Open("GET", bad));
    // The stored URL still takes the bad text, while the request handle and host name remain from
    // the last good Open.
    EXPECT_EQ(session.State().url, bad);
    EXPECT_EQ(session.RequestHandle(), request);
    EXPECT_EQ(session.State().hostName, "example.test");
  }
}

TEST(HttpSessionCore, SendWithoutOpenRequestFailsAndSendsNothing) {
  RecordingServer server(Always(ScriptedReply::Ok("")));
  HttpSession session;
  // Without Open there is no request handle, so both sends return false and nothing reaches the
  // server.
  EXPECT_FALSE(session.SendText("x"));
  EXPECT_FALSE(session.Send());
  EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpSessionCore, AfterCloseOpenFailsUntilStart) {
  RecordingServer server(Always(ScriptedReply::Ok("again")));
  HttpSession session;
  session.Close();
  // Close zeroes the session handle. Open needs that handle and fails until Start makes a new one.
  EXPECT_EQ(session.SessionHandle(), 0);
  EXPECT_FALSE(session.Open("GET", server.Url("/")));
  session.Start();
  ASSERT_TRUE(session.Open("GET", server.Url("/")));
  ASSERT_TRUE(session.SendText());
  EXPECT_EQ(session.GetResponseText(), "again");
}

TEST(HttpSessionCore, StartWithAnAgentSendsIt) {
  RecordingServer server(Always(ScriptedReply::Ok("")));
  HttpSession session;
  // An agent string given to Restart replaces the built-in User-Agent.
  session.Restart("TestAgent/1.0");
  ASSERT_TRUE(session.Open("GET", server.Url("/")));
  ASSERT_TRUE(session.SendText());
  EXPECT_TRUE(server.Requests().at(0).HasHeaderLine("User-Agent: TestAgent/1.0"));
}

TEST(HttpSessionCore, RestartMakesANewSessionAndEmptiesTheJar) {
  HttpSession session;
  session.SetCookieMode(1);
  session.MergeCookies("a=1");
  const http::HttpHandle before = session.SessionHandle();
  // Restart also puts the cookie mode back to 0 and the jar back to its two-byte empty form "; ".
  session.Restart();
  EXPECT_NE(session.SessionHandle(), 0);
  EXPECT_NE(session.SessionHandle(), before);
  EXPECT_EQ(session.State().cookieMode, 0);
  EXPECT_EQ(session.State().cookieJar, "; ");
  EXPECT_EQ(session.State().cookieJarLength, 2);
}

TEST(HttpSessionCore, CopyTakesSettingsButNoPlatformResources) {
  HttpSession session;
  session.SetCookieMode(1);
  session.MergeCookies("a=1");
  ASSERT_TRUE(session.Open("GET", "http://example.test/"));
  // The copy takes the URL, cookie mode and jar, but both of its handles are zero, while the
  // source keeps its open request.
  HttpSession copy(session);
  EXPECT_EQ(copy.State().cookieJar, "; a=1; ");
  EXPECT_EQ(copy.State().cookieMode, 1);
  EXPECT_EQ(copy.State().url, "http://example.test/");
  EXPECT_EQ(copy.SessionHandle(), 0);
  EXPECT_EQ(copy.RequestHandle(), 0);
  EXPECT_NE(session.RequestHandle(), 0);
}

}  // namespace
}  // namespace vantorel
