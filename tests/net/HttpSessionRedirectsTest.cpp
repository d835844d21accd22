// Redirects the session follows itself in cookie modes 1 and 2, and the
// location lookups, against a recording server.
#include <gtest/gtest.h>

#include "net/HttpSession.h"
#include "tests/support/RecordingServer.h"

namespace vantorel {
namespace {

using test::RecordingServer;
using test::RoutesTo;
using test::ScriptedReply;

// Builds a 302 with a Location header, any extra header lines given, and a short body.
ScriptedReply RedirectTo(const std::string& location, const std::string& extraHeaders = "") {
  return ScriptedReply::Status(302, "Found", "Location: " + location + "\r\n" + extraHeaders, "moved");
}

// In mode 1 each hop carries the jar as it stands by then. The relative "third", taken from /next,
// resolves to /third, and all hops share one connection.
TEST(HttpSessionRedirects, CookieModeOneFollowsWithTheJarOnEveryHop) {
  RecordingServer server(RoutesTo({
      {"/a", RedirectTo("/next", "Set-Cookie: s=1; path=/\r\n")},
      {"/next", RedirectTo("third", "Set-Cookie: t=2; path=/\r\n")},
      {"/third", ScriptedReply::Ok("arrived")},
  }));
  HttpSession session;
  session.SetCookieMode(1);
  ASSERT_TRUE(session.Open("GET", server.Url("/a")));
  ASSERT_TRUE(session.SendText());
  EXPECT_EQ(session.GetResponseText(), "arrived");
  EXPECT_EQ(session.State().url, server.Url("/third"));
  // The hop counter goes back to 0 once the chain ends.
  EXPECT_EQ(session.State().redirectCount, 0);

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].RequestLine(), "GET /next HTTP/1.1");
  EXPECT_TRUE(requests[1].HasHeaderLine("Cookie:s=1"));
  EXPECT_EQ(requests[2].RequestLine(), "GET /third HTTP/1.1");
  EXPECT_TRUE(requests[2].HasHeaderLine("Cookie:s=1; t=2"));
  EXPECT_EQ(server.ConnectionCount(), 1);
}

// There are twelve redirecting routes, but after the first request only ten hops are followed.
// That makes 11 requests, and the 302 from /r11, pointing at /r12, is left as the response.
TEST(HttpSessionRedirects, ChainOfTwelveStopsAfterTen) {
  std::vector<std::pair<std::string, ScriptedReply>> routes;
  for (int hop = 1; hop <= 12; ++hop) {
    routes.emplace_back("/r" + std::to_string(hop), RedirectTo("/r" + std::to_string(hop + 1)));
  }
  RecordingServer server(RoutesTo(routes));
  HttpSession session;
  session.SetCookieMode(1);
  ASSERT_TRUE(session.Open("GET", server.Url("/r1")));
  ASSERT_TRUE(session.SendText());
  EXPECT_EQ(server.Requests().size(), 11u);
  EXPECT_EQ(session.GetStatusCode(), 302);
  EXPECT_EQ(session.GetRedirectLocation(), "/r12");
  EXPECT_EQ(session.State().redirectCount, 0);
}

// A redirected POST is followed as a GET with no body. The form Content-Type stays on the followed
// request, and isPost still reads 1 afterwards.
TEST(HttpSessionRedirects, RedirectedPostBecomesGetWithTheFormContentType) {
  RecordingServer server(RoutesTo({
      {"/form", RedirectTo("/done")},
      {"/done", ScriptedReply::Ok("done")},
  }));
  HttpSession session;
  session.SetCookieMode(1);
  ASSERT_TRUE(session.Open("POST", server.Url("/form")));
  ASSERT_TRUE(session.SendText("x=1"));
  EXPECT_EQ(session.State().isPost, 1);

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].body, "x=1");
  EXPECT_EQ(requests[1].RequestLine(), "GET /done HTTP/1.1");
  EXPECT_TRUE(requests[1].HasHeaderLine("Content-Type:application/x-www-form-urlencoded"));
  EXPECT_EQ(requests[1].body, "");
}

TEST(HttpSessionRedirects, WhatIsNotFollowed) {
  struct Case {
    const char* name;
    ScriptedReply reply;
    int mode;
  };
  // The cases are a Location of only spaces, an ftp target, a target containing a control byte in
  // mode 2, and mode 0 with redirects off.
  const Case cases[] = {
      {"blank location", ScriptedReply::Status(302, "Found", "Location:    \r\n"), 1},
      {"other scheme", RedirectTo("ftp://127.0.0.1/file"), 1},
      {"control byte", RedirectTo(std::string("/a\x01") + "b"), 2},
      {"cookie mode 0 without platform redirects", RedirectTo("/elsewhere"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingServer server(RoutesTo({{"/start", c.reply}, {"/elsewhere", ScriptedReply::Ok("")}}));
    HttpSession session;
    session.SetCookieMode(c.mode);
    // Redirects are on for modes 1 and 2 and off only in mode 0.
    session.SetFollowRedirects(c.mode != 0);
    ASSERT_TRUE(session.Open("GET", server.Url("/start")));
    ASSERT_TRUE(session.SendText());
    // Each case leaves one request, the 302 as the response and a hop count of 0.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(session.GetStatusCode(), 302);
    EXPECT_EQ(session.State().redirectCount, 0);
  }
}

// A 200 that carries Content-Location is followed too, in both modes.
TEST(HttpSessionRedirects, ContentLocationOfA200IsFollowedInBothSessionModes) {
  for (int mode : {1, 2}) {
    RecordingServer server(RoutesTo({
        {"/original", ScriptedReply::Ok("original", "Content-Location: /copy\r\n")},
        {"/copy", ScriptedReply::Ok("copy")},
    }));
    HttpSession session;
    session.SetCookieMode(mode);
    ASSERT_TRUE(session.Open("GET", server.Url("/original")));
    ASSERT_TRUE(session.SendText());
    EXPECT_EQ(session.GetResponseText(), "copy");
  }
}

// The redirect points to an address that cannot be connected.
TEST(HttpSessionRedirects, FailedHopEndsTheChainButTheFirstSendSucceeds) {
  RecordingServer server(RoutesTo({{"/a", RedirectTo("http://127.0.0.1:1/unreachable")}}));
  HttpSession session;
  session.SetCookieMode(1);
  ASSERT_TRUE(session.Open("GET", server.Url("/a")));
  // The first send already succeeded, so SendText returns true even though the hop failed.
  EXPECT_TRUE(session.SendText());
  EXPECT_EQ(session.State().url, "http://127.0.0.1:1/unreachable");
  // The URL shows the failed hop, and no response headers remain from it.
  EXPECT_EQ(session.GetResponseHeaders(), "");
  EXPECT_EQ(session.State().redirectCount, 0);  // the next chain starts from zero
}

// With false, GetRedirectLocation returns Location as sent. With true it resolves it: an absolute
// path against the host, a relative name against the directory of the current path with the query
// dropped, and a URL with its own scheme unchanged. For example, page2 against /a/b?x=1 gives
// /a/page2.
TEST(HttpSessionRedirects, LocationIsMadeAbsoluteInEachForm) {
  struct Case {
    std::string location;
    std::string path;
    std::string absolute;  // after "http://127.0.0.1:<port>" unless it starts with a scheme
  };
  const Case cases[] = {
      {"/next", "/a", "/next"},
      {"page2", "/a/b?x=1", "/a/page2"},
      {"HTTPS://Host/x", "/a", "HTTPS://Host/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    RecordingServer server(RoutesTo({{c.path, ScriptedReply::Status(301, "Moved", "Location: " + c.location + "\r\n")}}));
    HttpSession session;
    session.SetFollowRedirects(false);
    ASSERT_TRUE(session.Open("GET", server.Url(c.path)));
    ASSERT_TRUE(session.SendText());
    EXPECT_EQ(session.GetRedirectLocation(), c.location);
    const std::string expected =
        c.absolute.starts_with("/") ? "http://127.0.0.1:" + std::to_string(server.port()) + c.absolute : c.absolute;
    EXPECT_EQ(session.GetRedirectLocation(true), expected);
  }
}

}  // namespace
}  // namespace vantorel
