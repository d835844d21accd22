// The face library operations against a recording server: the request each
// one sends, and what each reply shape gives back.
#include "face/FaceLibraryClient.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/Base64.h"
#include "face/FaceServiceClient.h"
#include "platform/codepage/CodePage.h"
#include "tests/support/RecordingServer.h"

namespace vantorel {
namespace {

using test::Always;
using test::RecordingServer;
using test::ScriptedReply;

// A successful envelope with a null result, for operations that give nothing back.
constexpr char kOk[] = R"({"error_code":0,"error_msg":"SUCCESS","log_id":7,"timestamp":1,"cached":0,"result":null})";

class FaceLibraryClientTest : public testing::Test {
 protected:
  // The server's handler reads reply_ when each request comes in, so a new body applies to the
  // calls made after this.
  void Reply(std::string body) { reply_ = std::move(body); }

  // Copies the requests into requests_ so the returned reference stays valid after this returns;
  // there must be exactly one since the requests were last forgotten.
  const test::RecordedRequest& OnlyRequest() {
    requests_ = server_.Requests();
    EXPECT_EQ(requests_.size(), 1u);
    return requests_.back();
  }

  // The members are built in the order they are declared: reply_ before the server whose handler
  // reads it, the server before the client given its URL, and the client before library_, which is
  // built from it.
  std::string reply_ = kOk;
  RecordingServer server_{[this](const test::RecordedRequest&) { return ScriptedReply::Ok(reply_); }};
  FaceServiceClient client_{server_.Url("")};
  FaceLibraryClient library_{client_};
  std::vector<test::RecordedRequest> requests_;
};

TEST_F(FaceLibraryClientTest, EachOperationPostsItsBodyToItsPath) {
  struct Case {
    const char* path;
    std::function<FacesetStatus(FaceLibraryClient&)> call;
    std::string body;
  };
  // ListGroups pages from 0 with 100 by default; ListUsers takes start and then length, so (100,
  // 50) sends start 100, length 50. The user_info Text is sent as UTF-8, with \r, \n and its
  // quotes escaped.
  const Case cases[] = {
      {"group/getlist", [](FaceLibraryClient& c) { return c.ListGroups().status; }, R"({"start":0,"length":100})"},
      {"group/getlist", [](FaceLibraryClient& c) { return c.ListGroups(5, 1000).status; },
       R"({"start":5,"length":1000})"},
      {"group/add", [](FaceLibraryClient& c) { return c.AddGroup("g_1"); }, R"({"group_id":"g_1"})"},
      {"group/delete", [](FaceLibraryClient& c) { return c.DeleteGroup("g_1"); }, R"({"group_id":"g_1"})"},
      {"group/getusers", [](FaceLibraryClient& c) { return c.ListUsers("g", 100, 50).status; },
       R"({"group_id":"g","start":100,"length":50})"},
      {"user/get", [](FaceLibraryClient& c) { return c.GetUser("g", "u").status; },
       R"({"group_id":"g","user_id":"u"})"},
      {"user/update", [](FaceLibraryClient& c) { return c.UpdateUser("g", "u", FromUtf8("张三\r\n\"前台\"")); },
       "{\"group_id\":\"g\",\"user_id\":\"u\",\"user_info\":\"张三\\r\\n\\\"前台\\\"\"}"},
      {"user/delete", [](FaceLibraryClient& c) { return c.DeleteUser("g", "u"); },
       R"({"group_id":"g","user_id":"u"})"},
      {"user/copy", [](FaceLibraryClient& c) { return c.CopyUser("u", "a", "b"); },
       R"({"user_id":"u","src_group_id":"a","dst_group_id":"b"})"},
      {"face/getlist", [](FaceLibraryClient& c) { return c.ListFaces("g", "u").status; },
       R"({"group_id":"g","user_id":"u"})"},
      {"face/delete", [](FaceLibraryClient& c) { return c.DeleteFace("g", "u", "0123abcd"); },
       R"({"group_id":"g","user_id":"u","face_token":"0123abcd"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Clears earlier cases' requests so that OnlyRequest sees only this one.
    server_.ForgetRequests();
    EXPECT_TRUE(c.call(library_).succeeded());
    const auto& request = OnlyRequest();
    EXPECT_EQ(request.RequestLine(),
              std::string("POST /rest/2.0/face/v3/faceset/") + c.path + "?access_token= HTTP/1.1");
    EXPECT_TRUE(request.HasHeaderLine("Content-Type:application/json"));
    EXPECT_EQ(request.body, c.body);  // UTF-8 on the wire
  }
}

TEST_F(FaceLibraryClientTest, ValuesCannotBreakOutOfTheirStrings) {
  // A value holding quotes and a trailing backslash is escaped, so the body keeps a single
  // group_id member.
  library_.AddGroup("a\",\"group_id\":\"b\\");
  EXPECT_EQ(OnlyRequest().body, R"({"group_id":"a\",\"group_id\":\"b\\"})");
}

TEST_F(FaceLibraryClientTest, ListsAreReadFromTheResult) {
  Reply(R"({"error_code":0,"error_msg":"SUCCESS","result":{"group_id_list":["test","girl","g_3"]}})");
  const auto groups = library_.ListGroups();
  EXPECT_TRUE(groups.succeeded());
  EXPECT_EQ(groups.value, (std::vector<Text>{"test", "girl", "g_3"}));

  Reply(R"({"error_code":0,"result":{"user_id_list":[]}})");
  const auto users = library_.ListUsers("test");
  EXPECT_TRUE(users.succeeded());
  EXPECT_TRUE(users.value.empty());

  // user_info arrives as UTF-8 bytes and is read into Text, as the comparison with FromUtf8 shows.
  Reply("{\"error_code\":0,\"result\":{\"user_list\":[{\"group_id\":\"test\",\"user_info\":\"\xE5\xBC\xA0\xE4\xB8\x89\"}]}}");
  const auto user = library_.GetUser("test", "u");
  ASSERT_EQ(user.value.size(), 1u);
  EXPECT_EQ(user.value[0].groupId, "test");
  EXPECT_EQ(user.value[0].userInfo, FromUtf8("张三"));
}

TEST_F(FaceLibraryClientTest, FacesComeWithTheirDecodedThumbnails) {
  // A short byte run that only has to survive Base64 unchanged; it is never decoded as a picture.
  const Bytes jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0xFF, 0xD9};
  // An empty thumbnail and one that is not Base64 both give an empty thumbnail, yet those faces
  // are still listed with their tokens.
  Reply(R"({"error_code":0,"result":{"face_list":[)"
        R"({"face_token":"aaaa","ctime":"2026-12-01 10:00:00","thumbnail":")" + EncodeBase64(jpeg) + R"("},)"
        R"({"face_token":"bbbb","ctime":"2026-12-02 11:00:00","thumbnail":""},)"
        R"({"face_token":"cccc","ctime":"2026-12-03 12:00:00","thumbnail":"not base64!"}]}})");
  const auto faces = library_.ListFaces("g", "u");
  ASSERT_TRUE(faces.succeeded());
  ASSERT_EQ(faces.value.size(), 3u);
  EXPECT_EQ(faces.value[0].faceToken, "aaaa");
  EXPECT_EQ(faces.value[0].createdAt, "2026-12-01 10:00:00");
  EXPECT_EQ(faces.value[0].thumbnail, jpeg);
  EXPECT_EQ(faces.value[1].faceToken, "bbbb");
  EXPECT_TRUE(faces.value[1].thumbnail.empty());
  EXPECT_TRUE(faces.value[2].thumbnail.empty());
}

TEST_F(FaceLibraryClientTest, FailuresGiveTheCodeAndMessageAndNoValues) {
  struct Case {
    const char* what;
    std::string reply;
    Text code;
    Text message;
  };
  // A failure keeps error_code as text along with error_msg. The string code "0" counts as a
  // failure, is kept with its quotes, and leaves its list unread. A body that is not JSON, or is
  // empty, gives an empty code and message.
  const Case cases[] = {
      {"missing group", R"({"error_code":223102,"error_msg":"group is not exist","result":null})", "223102",
       "group is not exist"},
      {"expired token", R"({"error_code":111,"error_msg":"Access token expired"})", "111", "Access token expired"},
      {"a string code", R"({"error_code":"0","result":{"group_id_list":["x"]}})", "\"0\"", ""},
      {"no envelope", "<html>502</html>", "", ""},
      {"empty reply", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reply(c.reply);
    const auto groups = library_.ListGroups();
    EXPECT_FALSE(groups.succeeded());
    EXPECT_EQ(groups.status.errorCode, c.code);
    EXPECT_EQ(groups.status.errorMessage, c.message);
    EXPECT_TRUE(groups.value.empty());
  }
}

TEST(FaceLibraryClientWithoutServiceTest, AnUnreachableServiceIsAFailure) {
  // The server is destroyed when the block ends, leaving a port that nothing listens on.
  unsigned short deadPort;
  {
    RecordingServer server(Always(ScriptedReply::Ok("")));
    deadPort = server.port();
  }
  FaceServiceClient client("http://127.0.0.1:" + std::to_string(deadPort));
  FaceLibraryClient library(client);
  EXPECT_FALSE(library.DeleteUser("g", "u").succeeded());
  // An unreachable service fails with an empty error code, the same as a reply with no envelope.
  EXPECT_EQ(library.ListFaces("g", "u").status.errorCode, "");
}

TEST(FaceLibraryClientTokenTest, EveryRequestCarriesTheToken) {
  RecordingServer server(Always(ScriptedReply::Ok(R"({"access_token":"24.tok","error_code":0})")));
  FaceServiceClient client(server.Url(""));
  // The token request is the first one recorded; the delete after it must carry the token from
  // that reply.
  ASSERT_EQ(client.AcquireToken(), "1");
  FaceLibraryClient(client).DeleteGroup("g");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Target(), "/rest/2.0/face/v3/faceset/group/delete?access_token=24.tok");
}

}  // namespace
}  // namespace vantorel
