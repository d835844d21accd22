// The last response: status, raw header block, Content-Length and the body
// in its three forms, read once into the receive buffer.
#include <gtest/gtest.h>

#include "net/HttpSession.h"
#include "tests/support/RecordingServer.h"

namespace vantorel {
namespace {

using test::Always;
using test::RecordingServer;
using test::RoutesTo;
using test::ScriptedReply;

// Bundles a session with the result of SendText, because an ASSERT inside a void helper such as
// Fetch only returns from that helper. Keeping the result in `sent` lets each test stop with its
// own ASSERT_TRUE(exchange.sent).
struct Exchange {
  bool sent = false;
  HttpSession session;
};

// One GET of "/" against a server that answers every request with `reply`.
void Fetch(Exchange& exchange, const RecordingServer& server) {
  // If Open fails, this ASSERT leaves Fetch with `sent` still false, so the caller's check on
  // `sent` also fails.
  ASSERT_TRUE(exchange.session.Open("GET", server.Url("/")));
  exchange.sent = exchange.session.SendText();
}

TEST(HttpSessionResponse, StatusAndRawHeadersAsReceived) {
  // The header block mixes letter case and adds padding around a value. The test then expects
  // GetResponseHeaders to return these exact bytes, including the final empty line.
  const std::string head = "HTTP/1.1 404 Not Found\r\nX-ODD-case:  v \r\nContent-Length: 4\r\n\r\n";
  RecordingServer server(Always(ScriptedReply::Raw(head + "gone")));
  Exchange exchange;
  HttpSession& session = exchange.session;
  // Before any Open, the session reports status 0 and empty status text.
  EXPECT_EQ(session.GetStatusCode(), 0);
  EXPECT_EQ(session.GetStatusText(), "");
  Fetch(exchange, server);
  ASSERT_TRUE(exchange.sent);
  EXPECT_EQ(session.GetStatusCode(), 404);
  EXPECT_EQ(session.GetStatusText(), "Not Found");
  EXPECT_EQ(session.GetResponseHeaders(), head);
  // Four is the length of "gone", the body that follows the head.
  EXPECT_EQ(session.State().contentLength, 4);
  EXPECT_EQ(session.GetResponseText(), "gone");

  // Close resets status, status text, headers and body to the same empty values a new session has.
  session.Close();
  EXPECT_EQ(session.GetStatusCode(), 0);
  EXPECT_EQ(session.GetStatusText(), "");
  EXPECT_EQ(session.GetResponseHeaders(), "");
  EXPECT_TRUE(session.GetResponseBytes().empty());
}

TEST(HttpSessionResponse, InterimResponsesAreDropped) {
  const std::string finalHead = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n";
  // Two interim blocks (100 and 103) come before the final one. Only the final 200 block may
  // remain as the response headers.
  RecordingServer server(Always(ScriptedReply::Raw("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </s>\r\n\r\n" +
                                    finalHead + "ok")));
  Exchange exchange;
  Fetch(exchange, server);
  ASSERT_TRUE(exchange.sent);
  EXPECT_EQ(exchange.session.GetResponseHeaders(), finalHead);
  EXPECT_EQ(exchange.session.GetStatusCode(), 200);
  EXPECT_EQ(exchange.session.GetResponseText(), "ok");
}

TEST(HttpSessionResponse, AfterPlatformRedirectOnlyTheLastBlockIsKept) {
  // The session follows the 302 on its own, so the server sees two requests. The 302's headers and
  // its "moved" body must not show up in the result.
  RecordingServer server(RoutesTo({
      {"/", ScriptedReply::Status(302, "Found", "Location: /b\r\nX-First: 1\r\n", "moved")},
      {"/b", ScriptedReply::Ok("final", "X-Second: 2\r\n")},
  }));
  Exchange exchange;
  Fetch(exchange, server);
  ASSERT_TRUE(exchange.sent);
  // The kept block carries the Content-Length: 5 that belongs to the five-byte "final" body.
  EXPECT_EQ(exchange.session.GetResponseHeaders(), "HTTP/1.1 200 OK\r\nX-Second: 2\r\nContent-Length: 5\r\n\r\n");
  EXPECT_EQ(exchange.session.GetResponseText(), "final");
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST(HttpSessionResponse, ContentLengthRules) {
  struct Case {
    const char* headers;
    int contentLength;
    const char* body;
    const char* expectedBody;
  };
  // Each row gives the header lines after the status line, the expected parsed length, the body
  // sent and the body expected. In the third row the first match is inside "X-Content-Length:
  // abc", which yields 0. With a length of 0 the five bytes that follow are not read.
  const Case cases[] = {
      {"content-length: 5\r\n", 5, "hello", "hello"},
      // The first occurrence counts, also as the tail of a longer name; the
      // body then outgrows the announced size and is read whole.
      {"X-Content-Length: 3\r\nContent-Length: 5\r\n", 3, "hello", "hello"},
      {"X-Content-Length: abc\r\nContent-Length: 5\r\n", 0, "hello", ""},
      {"Content-Length: 0\r\n", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers);
    // The empty line after the case headers closes the block, and the body follows directly.
    RecordingServer server(Always(ScriptedReply::Raw(std::string("HTTP/1.1 200 OK\r\n") + c.headers + "\r\n" + c.body)));
    Exchange exchange;
    Fetch(exchange, server);
    ASSERT_TRUE(exchange.sent);
    EXPECT_EQ(exchange.session.State().contentLength, c.contentLength);
    EXPECT_EQ(exchange.session.GetResponseText(), c.expectedBody);
  }
}

// With no length header, the body ends only when the server closes the connection. contentLength
// reads -1 for an unknown length, and all 50000 filler bytes must still arrive.
TEST(HttpSessionResponse, BodyWithoutLengthEndsWithTheConnection) {
  ScriptedReply reply = ScriptedReply::Raw("HTTP/1.1 200 OK\r\n\r\n", ScriptedReply::Ending::Close);
  reply.fillerLength = 50000;
  RecordingServer server(Always(reply));
  Exchange exchange;
  Fetch(exchange, server);
  ASSERT_TRUE(exchange.sent);
  EXPECT_EQ(exchange.session.State().contentLength, -1);
  EXPECT_EQ(exchange.session.GetResponseBytes(), Bytes(50000, 'x'));
}

// The server closes without sending a body and without a length. The first read gives zero bytes,
// and reading again after receivedLength is checked still returns an empty result rather than
// anything else.
TEST(HttpSessionResponse, EmptyBodyWithoutLengthIsReadAgainAndStaysEmpty) {
  RecordingServer server(Always(ScriptedReply::Raw("HTTP/1.1 200 OK\r\n\r\n", ScriptedReply::Ending::Close)));
  Exchange exchange;
  Fetch(exchange, server);
  ASSERT_TRUE(exchange.sent);
  EXPECT_TRUE(exchange.session.GetResponseBytes().empty());
  EXPECT_EQ(exchange.session.State().receivedLength, 0u);
  EXPECT_TRUE(exchange.session.GetResponseBytes().empty());
}

// Five million announced bytes must come back complete and byte-identical, not merely with the
// right size.
TEST(HttpSessionResponse, LongAnnouncedBodyIsReadWhole) {
  ScriptedReply reply = ScriptedReply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 5000000\r\n\r\n");
  reply.fillerLength = 5000000;
  RecordingServer server(Always(reply));
  Exchange exchange;
  Fetch(exchange, server);
  ASSERT_TRUE(exchange.sent);
  Bytes body = exchange.session.GetResponseBytes();
  EXPECT_EQ(body.size(), 5000000u);
  EXPECT_EQ(body, Bytes(5000000, 'x'));
}

// The body "ab\0cd" is five bytes long. GetResponseBytes keeps all five, while both text getters
// stop at the NUL.
TEST(HttpSessionResponse, NulByteEndsBothTextForms) {
  const std::string body("ab\0cd", 5);
  RecordingServer server(Always(ScriptedReply::Ok(body)));
  Exchange exchange;
  Fetch(exchange, server);
  ASSERT_TRUE(exchange.sent);
  EXPECT_EQ(exchange.session.GetResponseBytes(), Bytes(body.begin(), body.end()));
  EXPECT_EQ(exchange.session.GetResponseRawText(), "ab");
  EXPECT_EQ(exchange.session.GetResponseText(), "ab");
}

// The two text getters differ only in conversion: GetResponseText re-encodes the UTF-8 bytes,
// while GetResponseRawText returns the received bytes unchanged.
TEST(HttpSessionResponse, TextIsDecodedFromUtf8AndRawTextIsNot) {
  RecordingServer server(Always(ScriptedReply::Ok("\xE4\xB8\xAD")));  // U+4E2D in UTF-8
  Exchange exchange;
  Fetch(exchange, server);
  ASSERT_TRUE(exchange.sent);
  EXPECT_EQ(exchange.session.GetResponseText(), "\xD6\xD0");  // the same character in code page 936
  EXPECT_EQ(exchange.session.GetResponseRawText(), "\xE4\xB8\xAD");
}

// The body is read into the buffer once. receivedLength stays 4 and repeated text reads return the
// same bytes. A new Open clears receivedLength, contentLength and the headers before anything is
// sent.
TEST(HttpSessionResponse, BodyIsReadOnceAndKeptUntilTheNextOpen) {
  RecordingServer server(Always(ScriptedReply::Ok("once")));
  Exchange exchange;
  Fetch(exchange, server);
  ASSERT_TRUE(exchange.sent);
  EXPECT_EQ(exchange.session.GetResponseText(), "once");
  EXPECT_EQ(exchange.session.State().receivedLength, 4u);
  EXPECT_EQ(exchange.session.GetResponseText(), "once");
  EXPECT_EQ(exchange.session.GetResponseRawText(), "once");
  ASSERT_TRUE(exchange.session.Open("GET", server.Url("/")));
  EXPECT_EQ(exchange.session.State().receivedLength, 0u);
  EXPECT_EQ(exchange.session.State().contentLength, 0);
  EXPECT_EQ(exchange.session.GetResponseHeaders(), "");
  EXPECT_TRUE(exchange.session.GetResponseBytes().empty());  // no response yet: length 0
}

}  // namespace
}  // namespace vantorel
