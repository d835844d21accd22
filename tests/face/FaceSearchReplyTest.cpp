// Reading the faces of a multi-search reply and a match's score.
#include "face/FaceSearchReply.h"

#include <gtest/gtest.h>

#include "json/JsonDocument.h"
#include "platform/codepage/CodePage.h"

namespace vantorel {
namespace {

// Converts the UTF-8 test text with FromUtf8 before parsing, and reports a failed parse together
// with its input.
JsonDocument Parsed(const std::string& utf8) {
  JsonDocument document;
  EXPECT_TRUE(document.Parse(FromUtf8(utf8))) << utf8;
  return document;
}

// Both faces come back in reply order. The second, whose user_list is empty, is kept with no users
// rather than dropped.
TEST(FaceSearchReplyTest, ReadsEveryFaceWithItsPlaceAndUsers) {
  const auto faces = ReadFoundFaces(Parsed(
      R"({"error_code":0,"result":{"face_num":2,"face_list":[)"
      R"({"face_token":"t1","location":{"left":10.5,"top":20,"width":100.25,"height":98,"rotation":-4},)"
      R"("user_list":[{"group_id":"staff","user_id":"ann","user_info":"前台 张三","score":93.41},)"
      R"({"group_id":"test","user_id":"bo","user_info":"","score":80}]},)"
      R"({"face_token":"t2","location":{"left":300,"top":40,"width":60,"height":61,"rotation":2},"user_list":[]}]}})"));
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[0].faceToken, "t1");
  EXPECT_DOUBLE_EQ(faces[0].location.left, 10.5);
  EXPECT_DOUBLE_EQ(faces[0].location.width, 100.25);
  EXPECT_EQ(faces[0].location.rotation, -4);
  ASSERT_EQ(faces[0].users.size(), 2u);
  EXPECT_EQ(faces[0].users[0].userId, "ann");
  // user_info is compared with FromUtf8 of the same words, so the reader hands it back in Text's
  // encoding.
  EXPECT_EQ(faces[0].users[0].userInfo, FromUtf8("前台 张三"));
  EXPECT_DOUBLE_EQ(faces[0].users[0].score, 93.41);
  EXPECT_EQ(faces[0].users[1].groupId, "test");
  EXPECT_EQ(faces[1].faceToken, "t2");
  EXPECT_DOUBLE_EQ(faces[1].location.top, 40);
  EXPECT_TRUE(faces[1].users.empty());
}

TEST(FaceSearchReplyTest, OddRepliesGiveNoFacesAndNoScore) {
  // The cases are an error reply whose result is null, a face_list that is an object instead of an
  // array, and a score given as a string. Each must give no faces and an empty score.
  const char* replies[] = {
      R"({"error_code":222207,"error_msg":"no user registered in the searched groups","result":null})",
      R"({"error_code":0,"result":{"face_list":{"face_token":"t"}}})",
      R"({"error_code":0,"result":{"score":"91"}})",
  };
  for (const char* reply : replies) {
    SCOPED_TRACE(reply);
    EXPECT_TRUE(ReadFoundFaces(Parsed(reply)).empty());
    EXPECT_FALSE(ReadMatchScore(Parsed(reply)));
  }
  // A face whose place is no number is kept, placed at 0.
  const auto faces = ReadFoundFaces(Parsed(R"({"result":{"face_list":[{"face_token":"t","location":{"left":"x"}}]}})"));
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0].location.left, 0);
  // A numeric score is read even when face_list is empty.
  EXPECT_EQ(ReadMatchScore(Parsed(R"({"error_code":0,"result":{"score":91.37,"face_list":[]}})")), 91.37);
}

}  // namespace
}  // namespace vantorel
