// Reading the faces of a detect reply, and finding a face of another reply
// among them by its place.
#include "face/FaceDetectReply.h"

#include <gtest/gtest.h>

#include <string>

#include "json/JsonDocument.h"

namespace vantorel {
namespace {

// A parse failure is recorded together with the text, but the document is still returned so the
// test goes on.
JsonDocument Parsed(const std::string& text) {
  JsonDocument document;
  EXPECT_TRUE(document.Parse(text)) << text;
  return document;
}

// A reply holding one face with `members` besides its location.
std::vector<DetectedFace> ReadOneFace(const std::string& members) {
  // The location is always the same, with a width of 30, so each case can also check that the
  // location is still read whatever the other members hold.
  return ReadDetectedFaces(Parsed(
      R"({"error_code":0,"result":{"face_num":1,"face_list":[)"
      R"({"location":{"left":1,"top":2,"width":30,"height":40,"rotation":0})" +
      (members.empty() ? "" : "," + members) + "}]}}"));
}

TEST(FaceDetectReplyTest, ReadsEveryFaceWithWhatWasJudged) {
  const auto faces = ReadDetectedFaces(Parsed(
      R"({"error_code":0,"error_msg":"SUCCESS","result":{"face_num":2,"face_list":[)"
      R"({"face_token":"4f0c","location":{"left":117.2,"top":160.5,"width":120.0,"height":117.3,"rotation":-4},)"
      R"("face_probability":0.93,"angle":{"yaw":-6.1,"pitch":3.4,"roll":-4.2},"age":31,)"
      R"("gender":{"type":"female","probability":0.97},"expression":{"type":"smile","probability":0.88},)"
      R"("emotion":{"type":"happy","probability":0.88},"landmark":[{"x":121.5,"y":190.3}],"quality":{"blur":0}},)"
      R"({"face_token":"9a1b","location":{"left":300,"top":40,"width":60,"height":61,"rotation":2},)"
      R"("face_probability":0.8}]}})"));
  // The first face's token, landmark, angle, emotion and quality are present but not checked; only
  // location, age, gender and expression are read here.
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_DOUBLE_EQ(faces[0].location.left, 117.2);
  EXPECT_DOUBLE_EQ(faces[0].location.height, 117.3);
  EXPECT_EQ(faces[0].location.rotation, -4);
  EXPECT_EQ(faces[0].age, 31);
  ASSERT_TRUE(faces[0].gender);
  EXPECT_EQ(faces[0].gender->type, Gender::Female);
  EXPECT_DOUBLE_EQ(faces[0].gender->probability, 0.97);
  ASSERT_TRUE(faces[0].expression);
  EXPECT_EQ(faces[0].expression->type, Expression::Smile);
  EXPECT_DOUBLE_EQ(faces[0].expression->probability, 0.88);
  // Not asked for: nothing judged.
  EXPECT_DOUBLE_EQ(faces[1].location.left, 300);
  EXPECT_FALSE(faces[1].age);
  EXPECT_FALSE(faces[1].gender);
  EXPECT_FALSE(faces[1].expression);
}

// Each member of a face is judged on its own: an odd one is absent and
// leaves the others as they are.
TEST(FaceDetectReplyTest, OddMembersAreAbsent) {
  struct Case {
    std::string members;
    std::optional<int> age;
    std::optional<Gender> gender;
    std::optional<Expression> expression;
  };
  // Traced cases: age 0 is kept and 31.6 rounds to 32; a negative, string, array, object, null or
  // overflowing age is dropped. Gender and expression need an object with a known lowercase type
  // and a numeric probability from 0 to 1, so "MALE", "grin", 1.5, -0.1, "0.9" and a missing
  // probability are all dropped. The last case keeps its gender while its expression, an array, is
  // dropped.
  const Case cases[] = {
      {R"("age":0,"gender":{"type":"male","probability":0.5},"expression":{"type":"none","probability":1})", 0,
       Gender::Male, Expression::None},
      {R"("age":31.6,"expression":{"type":"laugh","probability":0.7})", 32, std::nullopt, Expression::Laugh},
      {R"("age":"31","gender":"male","expression":"smile")", std::nullopt, std::nullopt, std::nullopt},
      {R"("age":-1,"gender":{"type":"MALE","probability":0.9},"expression":{"type":"grin","probability":0.9})",
       std::nullopt, std::nullopt, std::nullopt},
      {R"("age":1e999,"gender":{"type":["male"],"probability":0.9},"expression":{"type":null,"probability":0.9})",
       std::nullopt, std::nullopt, std::nullopt},
      {R"("age":[31],"gender":{"type":"female"},"expression":{"type":"smile","probability":"0.9"})", std::nullopt,
       std::nullopt, std::nullopt},
      {R"("age":null,"gender":{"type":"female","probability":1.5},"expression":{"type":"smile","probability":-0.1})",
       std::nullopt, std::nullopt, std::nullopt},
      {R"("age":{"years":31},"gender":{"type":"female","probability":0.6},"expression":[])", std::nullopt,
       Gender::Female, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    const auto faces = ReadOneFace(c.members);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_DOUBLE_EQ(faces[0].location.width, 30);
    EXPECT_EQ(faces[0].age, c.age);
    // Only the type is compared, and an absent member is turned into nullopt, so both sides are
    // optionals.
    EXPECT_EQ(faces[0].gender ? std::optional(faces[0].gender->type) : std::nullopt, c.gender);
    EXPECT_EQ(faces[0].expression ? std::optional(faces[0].expression->type) : std::nullopt, c.expression);
  }
}

TEST(FaceDetectReplyTest, RepliesWithoutAFaceListGiveNoFaces) {
  // An error reply, a missing or null result, a face_list that is an object or a string, a result
  // that is an array, and a top-level array all give no faces rather than an error.
  const char* replies[] = {
      R"({"error_code":222202,"error_msg":"pic not has face","result":null})",
      R"({"error_code":0,"error_msg":"SUCCESS"})",
      R"({"error_code":0,"result":{"face_num":1,"face_list":{"location":{"left":1}}}})",
      R"({"error_code":0,"result":{"face_num":1,"face_list":"[{}]"}})",
      R"({"error_code":0,"result":[{"face_list":[{}]}]})",
      R"([{"result":{"face_list":[{}]}}])",
  };
  for (const char* reply : replies) {
    SCOPED_TRACE(reply);
    EXPECT_TRUE(ReadDetectedFaces(Parsed(reply)).empty());
  }
}

TEST(FaceDetectReplyTest, AHugeListIsReadNoFurtherThanTheMostOneMayAskFor) {
  std::string list;
  // 5000 faces aged i % 100, with the last comma removed. These faces have no location, yet each
  // one still counts towards the limit.
  for (int i = 0; i < 5000; ++i) list += R"({"age":)" + std::to_string(i % 100) + "},";
  list.pop_back();
  const auto faces = ReadDetectedFaces(Parsed(R"({"error_code":0,"result":{"face_list":[)" + list + "]}}"));
  ASSERT_EQ(faces.size(), static_cast<std::size_t>(kMostDetectedFaces));
  EXPECT_EQ(faces.front().age, 0);
  // Ages restart every 100, so this holds only while kMostDetectedFaces is at most 100; it also
  // shows that the first faces are kept, in order.
  EXPECT_EQ(faces.back().age, kMostDetectedFaces - 1);
}

DetectedFace FaceAt(double left, double top, double width, double height) {
  // A box with rotation 0 and nothing judged, for the lookup cases.
  return DetectedFace{{left, top, width, height, 0}, std::nullopt, std::nullopt, std::nullopt};
}

TEST(FaceDetectReplyTest, AFaceIsFoundByTheBoxThatOverlapsItBest) {
  const std::vector<DetectedFace> faces = {FaceAt(0, 0, 100, 100), FaceAt(200, 0, 60, 60), FaceAt(205, 5, 60, 60)};
  struct Case {
    const char* what;
    FaceLocation place;
    const DetectedFace* found;
  };
  // Worked numbers: 100x50 over the 100x100 box covers 5000 of 10000, half, and is found, while
  // 100x49 covers 4900 and is not. At (204,4) the box covers 56x56 = 3136 of the second face and
  // 59x59 = 3481 of the third, so the third wins. At (202.5,2.5) it covers 57.5x57.5 of each, and
  // the earlier face is taken.
  const Case cases[] = {
      {"the same box", {0, 0, 100, 100, 0}, &faces[0]},
      {"moved a little", {4, -3, 98, 103, 0}, &faces[0]},
      {"the better of two", {204, 4, 60, 60, 0}, &faces[2]},
      {"the first of two as good", {202.5, 2.5, 60, 60, 0}, &faces[1]},
      {"half the box: just enough", {0, 0, 100, 50, 0}, &faces[0]},
      {"less than half", {0, 0, 100, 49, 0}, nullptr},
      {"elsewhere", {400, 300, 50, 50, 0}, nullptr},
      {"no size", {0, 0, 0, 0, 0}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FindDetectedFace(faces, c.place), c.found);
  }
  // An empty list finds nothing.
  EXPECT_EQ(FindDetectedFace({}, {0, 0, 100, 100, 0}), nullptr);
}

}  // namespace
}  // namespace vantorel
