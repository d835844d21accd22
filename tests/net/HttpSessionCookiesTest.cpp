// Cookies kept by the session end to end: the jar of cookie mode 1 and the
// system cookie store of cookie mode 2, as the server sees them.
#include <gtest/gtest.h>

#include "net/HttpSession.h"
#include "tests/support/RecordingServer.h"

namespace vantorel {
namespace {

using test::RecordingServer;
using test::RoutesTo;
using test::ScriptedReply;

// Each test gets a new server and a new session, so jar contents and cookie mode carry over only
// between calls within one test.
class HttpSessionCookies : public ::testing::Test {
 protected:
  // /login sets two cookies, /update replaces a, /logout expires a with a past date, /blank sends
  // a with no value, and /page sets none.
  RecordingServer server{RoutesTo({
      {"/login", ScriptedReply::Ok("", "Set-Cookie: a=1; path=/\r\nSet-Cookie: b=2; path=/\r\n")},
      {"/update", ScriptedReply::Ok("", "Set-Cookie: a=9; path=/\r\n")},
      {"/logout", ScriptedReply::Ok("", "Set-Cookie: a=deleted; expires=Thu, 01 Jan 1970 00:00:00 GMT\r\n")},
      {"/blank", ScriptedReply::Ok("", "Set-Cookie: a=; path=/\r\n")},
      {"/page", ScriptedReply::Ok("page")},
  })};
  HttpSession session;

  // Sends an empty GET on the shared session, so any cookies carried between calls come only from
  // session state. An ASSERT failing here returns from this helper only, not from the test.
  void Get(const std::string& path, bool ignoreEmptyCookies = false) {
    ASSERT_TRUE(session.Open("GET", server.Url(path)));
    ASSERT_TRUE(session.SendText({}, ignoreEmptyCookies));
  }
};

TEST_F(HttpSessionCookies, JarFillsFromResponsesAndGoesWithEveryRequest) {
  session.SetCookieMode(1);
  Get("/login");
  // The jar wraps each pair in "; " delimiters. The length 12 counts every byte: 2 for "; ", 3 for
  // "a=1", 2, 3 for "b=2", then the final 2.
  EXPECT_EQ(session.State().cookieJar, "; a=1; b=2; ");
  EXPECT_EQ(session.State().cookieJarLength, 12);
  Get("/update");
  // A later cookie with an existing name replaces its value in place, so a stays ahead of b.
  EXPECT_EQ(session.State().cookieJar, "; a=9; b=2; ");
  Get("/logout");
  // The expired a is dropped from the jar rather than stored as "deleted".
  EXPECT_EQ(session.State().cookieJar, "; b=2; ");
  Get("/page");

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_TRUE(requests[0].HasHeaderLine("Cookie:"));  // the empty jar
  // The header sends the jar without its outer "; " delimiters and with no space after the colon.
  EXPECT_TRUE(requests[1].HasHeaderLine("Cookie:a=1; b=2"));
  EXPECT_TRUE(requests[2].HasHeaderLine("Cookie:a=9; b=2"));
  EXPECT_TRUE(requests[3].HasHeaderLine("Cookie:b=2"));
  // Each request carries exactly one Cookie header.
  for (const auto& request : requests) EXPECT_EQ(request.CountHeaders("Cookie"), 1) << request.head;
}

TEST_F(HttpSessionCookies, IgnoringEmptyCookiesKeepsAKnownEntry) {
  session.SetCookieMode(1);
  // With an argument, Cookies seeds the jar directly, without any request.
  session.Cookies("a=1");
  // With ignoreEmptyCookies true, the empty a= leaves the known a=1 untouched.
  Get("/blank", true);
  EXPECT_EQ(session.State().cookieJar, "; a=1; ");
  // With false, the empty value overwrites the entry.
  Get("/blank", false);
  EXPECT_EQ(session.State().cookieJar, "; a=; ");
}

TEST_F(HttpSessionCookies, CallerCookiesGoThroughTheModeOfTheSession) {
  session.SetCookieMode(1);
  // In mode 1 this writes into the jar, so it succeeds without an open request.
  EXPECT_TRUE(session.SetRequestCookies("x=1; y=2"));
  EXPECT_EQ(session.Cookies(), "x=1; y=2");
  EXPECT_EQ(session.GetCookie("y"), "2");
  // With true, the whole name=value pair is returned instead of just the value.
  EXPECT_EQ(session.GetCookie("y", true), "y=2");
  EXPECT_TRUE(session.RemoveCookies("x"));
  // After removing x and merging z, y comes first and z is appended, which is the order the next
  // request sends.
  EXPECT_TRUE(session.MergeCookies("z=3"));
  Get("/page");
  EXPECT_TRUE(server.Requests().back().HasHeaderLine("Cookie:y=2; z=3"));
}

TEST_F(HttpSessionCookies, SystemStoreKeepsCookiesInModeTwo) {
  session.SetCookieMode(2);
  Get("/login");
  Get("/page");
  // Mode 2 leaves the jar at its empty form "; " because cookies go to the system store instead.
  EXPECT_EQ(session.State().cookieJar, "; ");
  // The pair c=3 lets the call succeed. "nothing", which has no "=", makes it fail when it stands
  // alone.
  EXPECT_TRUE(session.SetSystemCookies("c=3; nothing"));
  EXPECT_FALSE(session.SetSystemCookies("nothing"));
  Get("/logout");
  Get("/page");

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].CountHeaders("Cookie"), 0);  // the store had none for this URL
  EXPECT_TRUE(requests[1].HasHeaderLine("Cookie:a=1; b=2"));
  // After /logout the store keeps a with an empty value instead of dropping it, and the caller's
  // c=3 follows b.
  EXPECT_TRUE(requests[3].HasHeaderLine("Cookie:a=; b=2; c=3")) << requests[3].head;
}

TEST_F(HttpSessionCookies, ResponseLookupsReadTheLastResponse) {
  Get("/login");
  // The response's cookies are joined in response order with "; ".
  EXPECT_EQ(session.GetResponseCookies(), "a=1; b=2");
  // Cookie names match without regard to case, so B finds b.
  EXPECT_EQ(session.GetResponseCookie("B"), "2");
  // Header names match case-insensitively too, and a missing header gives an empty string.
  EXPECT_EQ(session.GetResponseHeader("content-length"), "0");
  EXPECT_EQ(session.GetResponseHeader("X-Missing"), "");
  Get("/logout");
  // The expired cookie is left out of the joined list, yet the single lookup still returns its raw
  // value.
  EXPECT_EQ(session.GetResponseCookies(), "");
  EXPECT_EQ(session.GetResponseCookie("a"), "deleted");
}

// A cookie line without ";" must not take the next header line with it:
// the jar would then send that line to every later request, to any host.
TEST(HttpSessionCookieLines, ALineWithoutSemicolonInjectsNoHeader) {
  // X-Other follows a cookie line that has no attributes. Its value contains "q;", so the search
  // below finds it if it leaks into any request.
  RecordingServer server{RoutesTo({
      {"/set", ScriptedReply::Ok("", "Set-Cookie: x=1\r\nX-Other: q; r\r\n")},
      {"/next", ScriptedReply::Ok("next")},
  })};
  RecordingServer otherHost{test::Always(ScriptedReply::Ok("other"))};
  // Both modes use the same two servers with a new session each pass, so recorded requests are
  // forgotten at the end of every pass.
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    HttpSession session;
    session.SetCookieMode(mode);
    // The third URL is another host. It checks that nothing from the first host's response reaches
    // a different host.
    for (const std::string& url : {server.Url("/set"), server.Url("/next"), otherHost.Url("/")}) {
      ASSERT_TRUE(session.Open("GET", url));
      ASSERT_TRUE(session.SendText({}));
    }
    if (mode == 1) {
      EXPECT_EQ(session.State().cookieJar, "; x=1; ");
    }
    EXPECT_EQ(session.GetResponseCookie("x"), "");  // the last response set none

    const auto sent = server.Requests();
    ASSERT_EQ(sent.size(), 2u);
    // The system store is shared by the whole process and may hold more.
    if (mode == 1) {
      EXPECT_TRUE(sent[1].HasHeaderLine("Cookie:x=1")) << sent[1].head;
    }
    // In both modes, x=1 must reach the same host's next request somewhere in its head.
    EXPECT_NE(sent[1].head.find("x=1"), std::string::npos) << sent[1].head;
    for (const auto& request : {sent[0], sent[1], otherHost.Requests().back()}) {
      EXPECT_EQ(request.CountHeaders("X-Other"), 0) << request.head;
      EXPECT_EQ(request.head.find("q;"), std::string::npos) << request.head;
    }
    // Clearing both servers lets the next pass count its requests from zero.
    server.ForgetRequests();
    otherHost.ForgetRequests();
  }
}

}  // namespace
}  // namespace vantorel
