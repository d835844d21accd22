// The replies' exact text: clients written against earlier versions of the
// service read them, so member order, number format and escapes stay as they
// are. Only log_id is random; it is masked.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "service/endpoints/FaceReply.h"
#include "service/endpoints/LibraryReply.h"
#include "service/endpoints/ServiceRoutes.h"

namespace vantorel::service {
namespace {

// Every reply in this file is built at this instant, so Head can write the timestamp literally; it
// is also the first listed face's ctime below.
constexpr std::int64_t kNow = 1700000000;

// log_id differs on every reply, so its digits and the comma after them become N; the pattern only
// matches when log_id is followed by another member.
std::string Masked(const std::string& reply) {
  return std::regex_replace(reply, std::regex("\"log_id\":[0-9]+,"), "\"log_id\":N,");
}

// The members every reply starts with, in this order: the code goes in unquoted as a number, the
// message quoted, and the text stops after "result": so each caller appends the result value and
// the closing brace.
std::string Head(std::string_view code, std::string_view message) {
  return "{\"error_code\":" + std::string(code) + ",\"error_msg\":\"" + std::string(message) +
         "\",\"log_id\":N,\"timestamp\":1700000000,\"cached\":0,\"result\":";
}

TEST(ReplyText, FaceRepliesKeepTheirShapeNumbersAndEscapes) {
  const std::vector<UserMatch> users = {{"staff", "u1", "张三 \"引号\"\r\n第二行\b\f\x01", 99.53},
                                        {"g", "u2", "", 80},
                                        {"g", "u3", "x", 1e-7},
                                        {"g", "u4", "y", 87.456}};
  EXPECT_EQ(Masked(SearchReply("2fa64a88", users, kNow)),
            Head("0", "SUCCESS") +
                R"({"face_token":"2fa64a88","user_list":[)"
                R"({"group_id":"staff","user_id":"u1","user_info":"张三 \"引号\"\r\n第二行\u0008\u000c\u0001","score":99.53},)"
                R"({"group_id":"g","user_id":"u2","user_info":"","score":80},)"
                R"({"group_id":"g","user_id":"u3","user_info":"x","score":0},)"
                R"({"group_id":"g","user_id":"u4","user_info":"y","score":87.46}]}})");
  // No matches still give an empty user_list array, not null or a missing member.
  EXPECT_EQ(Masked(SearchReply("t", {}, kNow)), Head("0", "SUCCESS") + R"({"face_token":"t","user_list":[]}})");
  // Location numbers are rounded the same way: 12.345 gives 12.35, 0.004 gives 0 and 149.999 gives
  // 150, while the negative rotation is kept; face_num follows location.
  EXPECT_EQ(Masked(AddUserReply("2fa64a88", FaceLocation{12.345, 0.004, 150.5, 149.999, -90}, 3, kNow)),
            Head("0", "SUCCESS") +
                R"({"face_token":"2fa64a88","location":{"left":12.35,"top":0,"width":150.5,"height":150,"rotation":-90},"face_num":3}})");
  // An error reply keeps the same head with its numeric code and the given message instead of
  // SUCCESS, and its result is null.
  EXPECT_EQ(Masked(ErrorReply(ServiceError::MissingParameter, "missing required parameter: image", kNow)),
            Head("222001", "missing required parameter: image") + "null}");
}

TEST(ReplyText, LibraryRepliesKeepTheirShape) {
  EXPECT_EQ(Masked(DoneReply(kNow)), Head("0", "SUCCESS") + "null}");
  // The first argument names the list member; the names keep the order they were given in.
  EXPECT_EQ(Masked(NameListReply("group_id_list", {"a", "b_2", "中"}, kNow)),
            Head("0", "SUCCESS") + R"({"group_id_list":["a","b_2","中"]}})");
  EXPECT_EQ(Masked(NameListReply("user_id_list", {}, kNow)), Head("0", "SUCCESS") + R"({"user_id_list":[]}})");
  EXPECT_EQ(Masked(UserReply("staff", "经理\r\n李四", kNow)),
            Head("0", "SUCCESS") + R"({"user_list":[{"group_id":"staff","user_info":"经理\r\n李四"}]}})");
  // Each ctime is written as date and time text, an empty picture gives an empty thumbnail, and
  // picture bytes are Base64-encoded.
  EXPECT_EQ(Masked(FaceListReply({{"abc", kNow, {}}, {"def", 1, Bytes{0xff, 0xd8, 0x00, 0x10}}}, kNow)),
            Head("0", "SUCCESS") +
                R"({"face_list":[{"face_token":"abc","ctime":"2023-11-14 22:13:20","thumbnail":""},)"
                R"({"face_token":"def","ctime":"1970-01-01 00:00:01","thumbnail":"/9gAEA=="}]}})");
}

// Transport errors use a different shape: no error_code head, just an error name and a
// description.
TEST(ReplyText, TransportErrorsNameTheErrorAndDescribeIt) {
  EXPECT_EQ(TransportErrorReply(413).body,
            R"({"error":"request_too_large","error_description":"request bodies are limited to 10 MB"})");
  EXPECT_EQ(TransportErrorReply(503).body,
            R"({"error":"service_busy","error_description":"the face service is busy; try again in a moment"})");
}

}  // namespace
}  // namespace vantorel::service
