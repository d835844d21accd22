// The face client against a recording server: what goes on the wire and how
// each kind of token reply is taken.
#include "face/FaceServiceClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codepage/CodePage.h"
#include "tests/support/RecordingServer.h"
#include "tests/support/TestCertificateAuthority.h"
#include "tests/support/TestEnvironment.h"

namespace vantorel {
namespace {

using test::Always;
using test::RecordingServer;
using test::ScriptedReply;

// The GET target used when no client list is found: grant type, id and secret of the pair built
// into the program, all in the query string.
constexpr char kTokenPath[] =
    "/oauth/2.0/token?grant_type=client_credentials&client_id=Tq7mKd2RvB9zLw4NcF6pHs3J"
    "&client_secret=Jr5tGv8XbQ2nHe6wYk3MzP9cSd4LfA7u";

// One token reply, together with what AcquireToken must return for it and the token the client
// holds afterwards.
struct TokenCase {
  const char* name;
  std::string reply;
  const char* result;  // nullptr: the reply itself comes back
  const char* token;   // the token held afterwards
};

// Lets gtest print a case by its name alone.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

// A data folder with no client list: the pair built into the program goes out.
class AcquireTokenTest : public testing::TestWithParam<TokenCase> {
 protected:
  // The folder is declared before the environment override, so it exists when XDG_DATA_HOME is
  // pointed at it. Members are destroyed in reverse order, so the override is undone before the
  // folder goes.
  test::TemporaryDirectory dataHome;
  test::ScopedEnvironment noClientList{"XDG_DATA_HOME", dataHome.path()};
};

// AcquireToken returns "1" only when a non-empty string token was read. Otherwise it returns the
// raw reply and the held token stays empty. Each case must send exactly one GET with no body.
TEST_P(AcquireTokenTest, TakesOnlyARealToken) {
  const TokenCase& c = GetParam();
  RecordingServer server(Always(ScriptedReply::Ok(c.reply, "Content-Type: application/json\r\n")));
  FaceServiceClient client(server.Url(""));
  EXPECT_EQ(client.AcquireToken(), c.result ? c.result : c.reply);
  EXPECT_EQ(client.accessToken(), c.token);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].RequestLine(), std::string("GET ") + kTokenPath + " HTTP/1.1");
  EXPECT_EQ(server.Requests()[0].body, "");
}

// The token must be found whether another member follows it, it is the last member, or spaces and
// a CRLF surround its colon and comma. It must be refused for an error reply, an empty string, a
// page that only mentions the word, and a number value. The lambda names each instance after its
// case.
INSTANTIATE_TEST_SUITE_P(
    Replies, AcquireTokenTest,
    testing::Values(
        TokenCase{"followedByMember", R"({"access_token":"24.abc","session_secret":"s"})", "1", "24.abc"},
        TokenCase{"lastMember", R"({"expires_in":2592000,"access_token":"24.last"})", "1", "24.last"},
        TokenCase{"spaced", "{ \"access_token\" : \"24.sp\" ,\r\n \"x\": 1 }", "1", "24.sp"},
        TokenCase{"refused", R"({"error":"invalid_client","error_description":"unknown client id"})", nullptr, ""},
        TokenCase{"emptyToken", R"({"access_token":"","x":1})", nullptr, ""},
        TokenCase{"notJson", "<html>access_token</html>", nullptr, ""},
        TokenCase{"numberToken", R"({"access_token":12,"x":1})", nullptr, ""}),
    [](const testing::TestParamInfo<TokenCase>& info) { return info.param.name; });

// The local service lists the pair it made for this installation in its data
// folder; a service on this machine gets that pair, never a comment.
TEST(FaceServiceClientTest, AServiceOnThisMachineGetsThePairItListed) {
  test::TemporaryDirectory dataHome;
  test::ScopedEnvironment listHere{"XDG_DATA_HOME", dataHome.path()};
  // The list lives at XDG_DATA_HOME/vantorel/clients. A line starting with # is skipped, and the
  // first id and secret pair after it, separated by a space, is the one sent. The later line, also
  // a space-separated pair, is never used.
  std::filesystem::create_directories(dataHome.path() + "/vantorel");
  std::ofstream(dataHome.path() + "/vantorel/clients")
      << "# old pair: removed\na1b2c3 d4ff8c028ab4dec90194570a\nsecond pair-of-24-characters-or-more\n";
  RecordingServer server(Always(ScriptedReply::Ok(R"({"access_token":"t","x":1})")));
  FaceServiceClient client(server.Url(""));
  ASSERT_EQ(client.AcquireToken(), "1");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].RequestLine(),
            "GET /oauth/2.0/token?grant_type=client_credentials&client_id=a1b2c3&client_secret=d4ff8c028ab4dec90194570a HTTP/1.1");
}

// A 401 reply seen through a second client returns the raw body and leaves the token held by the
// first client unchanged.
TEST(FaceServiceClientTest, RefusedTokenKeepsTheEarlierOne) {
  RecordingServer good(Always(ScriptedReply::Ok(R"({"access_token":"first","x":1})")));
  FaceServiceClient client(good.Url(""));
  ASSERT_EQ(client.AcquireToken(), "1");
  RecordingServer bad(Always(ScriptedReply::Status(401, "Unauthorized", "", R"({"error":"invalid_client"})")));
  FaceServiceClient other(bad.Url(""));
  EXPECT_EQ(other.AcquireToken(), R"({"error":"invalid_client"})");
  EXPECT_EQ(client.accessToken(), "first");
}

// The copy is made after the token was taken, and its detect POST goes to the same server carrying
// t-1.
TEST(FaceServiceClientTest, ACopySendsWithTheSameAddressAndTokenOnItsOwnSession) {
  // One reply serves as the token's and as the face request's.
  const char* reply = R"({"access_token":"t-1","error_code":0})";
  RecordingServer server(Always(ScriptedReply::Ok(reply)));
  FaceServiceClient client(server.Url(""));
  ASSERT_EQ(client.AcquireToken(), "1");
  FaceServiceClient copy(client);
  EXPECT_EQ(copy.Detect(Bytes{1, 2, 3}, 5, "age"), reply);
  // The reply holds error_code 0, so the copy records no fault.
  EXPECT_EQ(copy.lastFault().kind, ServiceFaultKind::None);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[1].RequestLine(), "POST /rest/2.0/face/v3/detect?access_token=t-1 HTTP/1.1");
}

// The server is destroyed at the end of the block, closing its port. The later calls then cannot
// connect, and each must return empty text.
TEST(FaceServiceClientTest, UnreachableServiceGivesEmptyReplies) {
  unsigned short deadPort;
  {
    RecordingServer server(Always(ScriptedReply::Ok("")));
    deadPort = server.port();
  }
  FaceServiceClient client("http://127.0.0.1:" + std::to_string(deadPort));
  EXPECT_EQ(client.AcquireToken(), "");
  EXPECT_EQ(client.SearchFace(Bytes{1, 2, 3}, "g"), "");
}

TEST(FaceServiceClientTest, SearchPostsTheTemplateAsUtf8Json) {
  // The reply body is UTF-8, and the client returns it converted as FromUtf8 would.
  RecordingServer server(Always(ScriptedReply::Ok("{\"error_code\":0,\"user_info\":\"\xE5\xBC\xA0\"}")));
  FaceServiceClient client(server.Url(""));
  const Text reply = client.SearchFace(Bytes{'a', 'b', 'c'}, "test,girl,star");
  EXPECT_EQ(reply, FromUtf8("{\"error_code\":0,\"user_info\":\"张\"}"));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // No token was acquired, so access_token is empty in the target.
  EXPECT_EQ(requests[0].RequestLine(), "POST /rest/2.0/face/v3/search?access_token= HTTP/1.1");
  // Exactly one Content-Type header is sent, written with no space after the colon.
  EXPECT_TRUE(requests[0].HasHeaderLine("Content-Type:application/json"));
  EXPECT_EQ(requests[0].CountHeaders("Content-Type"), 1);
  // The search body follows the CRLF template with four-space indents; "YWJj" is the base64 of
  // "abc".
  EXPECT_EQ(requests[0].body,
            "{\r\n    \"image\": \"YWJj\",\r\n    \"image_type\": \"BASE64\",\r\n"
            "    \"group_id_list\": \"test,girl,star\",\r\n    \"face_type\": \"LIVE\",\r\n"
            "    \"quality_control\": \"LOW\",\r\n    \"liveness_control\": \"NONE\"\r\n}");
}

// Three different POSTs in a row. Each must carry the JSON content type and the expected target
// and body. Each must also arrive on the connection of the first, so the client keeps one
// connection open across requests.
TEST(FaceServiceClientTest, EveryFaceRequestPostsItsBodyOnTheSameConnection) {
  RecordingServer server(Always(ScriptedReply::Ok(R"({"error_code":0,"result":{"face_num":0}})")));
  FaceServiceClient client(server.Url(""));
  client.MultiSearch(Bytes{'a', 'b', 'c'}, "test,staff", 5, 75);
  client.MatchFaces(Bytes{'a'}, Bytes{'b', 'c'});
  EXPECT_EQ(client.Detect(Bytes{'a', 'b'}, 3, "age,gender,expression"), R"({"error_code":0,"result":{"face_num":0}})");
  struct Sent {
    const char* requestLine;
    const char* body;
  };
  // Unlike the search and register templates, these bodies are compact JSON with no line breaks.
  // Match sends an array of two image objects, and max_face_num and match_threshold go unquoted.
  const Sent expected[] = {
      {"POST /rest/2.0/face/v3/multi-search?access_token= HTTP/1.1",
       R"({"image":"YWJj","image_type":"BASE64","group_id_list":"test,staff","max_face_num":5,)"
       R"("match_threshold":75,"quality_control":"LOW","liveness_control":"NONE"})"},
      {"POST /rest/2.0/face/v3/match?access_token= HTTP/1.1",
       R"([{"image":"YQ==","image_type":"BASE64","face_type":"LIVE","quality_control":"LOW",)"
       R"("liveness_control":"NONE"},{"image":"YmM=","image_type":"BASE64","face_type":"LIVE",)"
       R"("quality_control":"LOW","liveness_control":"NONE"}])"},
      {"POST /rest/2.0/face/v3/detect?access_token= HTTP/1.1",
       R"({"image":"YWI=","image_type":"BASE64","max_face_num":3,"face_field":"age,gender,expression"})"},
  };
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), std::size(expected));
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(expected[i].requestLine);
    EXPECT_EQ(requests[i].RequestLine(), expected[i].requestLine);
    EXPECT_TRUE(requests[i].HasHeaderLine("Content-Type:application/json"));
    EXPECT_EQ(requests[i].body, expected[i].body);
    EXPECT_EQ(requests[i].connection, requests[0].connection);
  }
}

TEST(FaceServiceClientTest, RegisterCarriesTheTokenAndChineseInformationAsUtf8) {
  RecordingServer server(Always(ScriptedReply::Ok(R"({"access_token":"tok","x":1})")));
  FaceServiceClient client(server.Url(""));
  ASSERT_EQ(client.AcquireToken(), "1");
  client.RegisterFace(Bytes{'a'}, "u_1", "g1", FromUtf8("张三 \"引号\""));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].RequestLine(), "POST /rest/2.0/face/v3/faceset/user/add?access_token=tok HTTP/1.1");
  // The Chinese information reaches the wire as UTF-8 with its inner quotes escaped, followed by
  // the template's comma and CRLF.
  EXPECT_NE(requests[1].body.find("\"user_info\": \"张三 \\\"引号\\\"\",\r\n"), std::string::npos);
  EXPECT_NE(requests[1].body.find("\"image\": \"YQ==\",\r\n"), std::string::npos);
  EXPECT_EQ(requests[0].connection, requests[1].connection);  // one connection for both
}

// The server speaks TLS with a certificate from a test authority. Until SSL_CERT_FILE names that
// authority's PEM, the handshake fails and AcquireToken returns empty text.
TEST(FaceServiceClientTest, TrustsAServiceOnlyThroughItsCertificate) {
  test::TestCertificateAuthority authority;
  RecordingServer server(Always(ScriptedReply::Ok(R"({"access_token":"tls","x":1})")), &authority);
  {
    FaceServiceClient client(server.Url(""));
    EXPECT_EQ(client.AcquireToken(), "");  // the throw-away CA is not trusted yet
  }
  test::TemporaryDirectory folder;
  // The override lasts to the end of the test, so the second client's handshake uses the bundle.
  test::ScopedEnvironment bundle("SSL_CERT_FILE", folder.WriteFile("ca.pem", authority.caPem()));
  FaceServiceClient client(server.Url(""));
  EXPECT_EQ(client.AcquireToken(), "1");
  EXPECT_EQ(client.accessToken(), "tls");
}

// A request refused for its token is sent again, once, after a token
// request; other replies, and a refusal of the second try, stand.
TEST(FaceServiceClientTest, ARefusedTokenIsRenewedOnceAndTheRequestSentAgain) {
  // Each case scripts the search replies in turn. It gives the targets expected after the first
  // token request, the reply SearchFace must return, and the token held at the end.
  struct Case {
    const char* what;
    std::vector<std::string> searchReplies;  // in turn; the last one repeats
    std::vector<std::string> expectedTargets;  // after the first token request
    const char* finalReply;
    const char* token;
  };
  const std::string invalid = R"({"error_code":110,"error_msg":"access token invalid"})";
  const std::string expired = R"({"error_code":111,"error_msg":"access token expired"})";
  const std::string found = R"({"error_code":0,"error_msg":"SUCCESS","result":{}})";
  const std::string noFace = R"({"error_code":222202,"error_msg":"no face"})";
  const std::string search = "/rest/2.0/face/v3/search?access_token=";
  const Case cases[] = {
      {"unknown token", {invalid, found}, {search + "t1", kTokenPath, search + "t2"}, found.c_str(), "t2"},
      {"expired token", {expired, found}, {search + "t1", kTokenPath, search + "t2"}, found.c_str(), "t2"},
      {"still refused", {invalid}, {search + "t1", kTokenPath, search + "t2"}, invalid.c_str(), "t2"},
      {"another error", {noFace}, {search + "t1"}, noFace.c_str(), "t1"},
  };
  // One data folder with no list serves all cases, so every token request carries the built-in
  // pair and matches kTokenPath.
  test::TemporaryDirectory dataHome;
  test::ScopedEnvironment noClientList{"XDG_DATA_HOME", dataHome.path()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted inside the handler: token replies hand out t1, t2 and so on in order, and each
    // search takes the next scripted reply.
    std::atomic<int> tokens{0}, searches{0};
    RecordingServer server([&](const test::RecordedRequest& request) {
      if (request.Path() == "/oauth/2.0/token")
        return ScriptedReply::Ok(R"({"access_token":"t)" + std::to_string(++tokens) + R"(","x":1})");
      // Clamping to the last index makes the final scripted reply repeat. For "still refused",
      // whose script holds one reply, both tries get the invalid-token reply.
      const std::size_t turn = std::min<std::size_t>(searches++, c.searchReplies.size() - 1);
      return ScriptedReply::Ok(c.searchReplies[turn]);
    });
    FaceServiceClient client(server.Url(""));
    ASSERT_EQ(client.AcquireToken(), "1");
    EXPECT_EQ(client.SearchFace(Bytes{'a'}, "g"), c.finalReply);
    EXPECT_EQ(client.accessToken(), c.token);
    std::vector<std::string> targets;
    for (const auto& request : server.Requests()) targets.push_back(request.Target());
    ASSERT_FALSE(targets.empty());
    // The first target is always the token request made by AcquireToken, so it is dropped before
    // comparing. Codes 110 and 111 each cause one token request and one retry with t2. A refusal
    // of the retry is returned as it is, and any other error causes no retry.
    EXPECT_EQ(std::vector<std::string>(targets.begin() + 1, targets.end()), c.expectedTargets);
  }
}

}  // namespace
}  // namespace vantorel
