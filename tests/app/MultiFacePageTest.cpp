// The "多人识别" page against the real local service: every face of a
// picture of two people framed and listed, named only when recognised; and
// against a scripted one: each row's age, gender and expression taken from
// the detected face of its box, and left blank when detect fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LocalService.h"
#include "base/Base64.h"
#include "base/TextOps.h"
#include "tests/support/TestPictures.h"

namespace vantorel {
namespace {

using test::FacePicture;
using test::ScriptedReply;

// The columns of a list row: the face, its age, gender and expression.
std::vector<Text> Columns(const Text& row) {
  // Every row starts with one empty column, and each tab opens a new one, so a row without a tab
  // gives one column and trailing tabs give empty columns: "2. 未知\t45\t\t" becomes {"2. 未知", "45",
  // "", ""}.
  std::vector<Text> columns{Text()};
  for (const char c : row) {
    if (c == '\t')
      columns.emplace_back();
    else
      columns.back() += c;
  }
  return columns;
}

// A template so the same page steps run over the live-service fixture and the scripted one; the
// fixture is a dependent base, so its members are reached through this->.
template <class Fixture>
class MultiFaceSteps : public Fixture {
 protected:
  // Bound when the fixture is built; the base, and so its window, is constructed before this
  // member.
  MultiFacePage& page = this->w.multiFacePage;

  void SearchEveryFace(const Bytes& picture) {
    this->ChoosePicture(page.openButton, this->WritePicture("group.jpg", picture));
    // Index 0 is the choice that searches every group.
    page.groupChoice.Select(0);  // every group
    page.searchButton.Click();
  }
};

using MultiFacePageTest = MultiFaceSteps<LocalServiceAppFixture>;

TEST_F(MultiFacePageTest, EveryFaceIsFramedAndOnlyTheRegisteredOneNamed) {
  // The information holds a CRLF, which the named row further down expects shown as one space.
  Register(FacePicture(3), "dave", 0, Chinese("前台\r\n张三"));
  const Bytes picture = test::TwoFacesPicture(0, 3, 70);
  ASSERT_FALSE(picture.empty());
  SearchEveryFace(picture);

  EXPECT_EQ(page.statusLight.fillColour(), ui::kGreen);
  EXPECT_EQ(page.statusLabel.text(), Chinese("成功"));
  EXPECT_FALSE(page.errorArea.box.isShown());
  ExpectOnlyTheRightFaceNamed(page.picture.marks(), "dave");
  ASSERT_EQ(page.faceList.items().size(), 2u);
  // Four columns are asserted before any index is read, so a short row fails here rather than
  // reading past its end.
  const auto first = Columns(page.faceList.items()[0]);
  const auto second = Columns(page.faceList.items()[1]);
  ASSERT_EQ(first.size(), 4u) << page.faceList.items()[0];
  ASSERT_EQ(second.size(), 4u) << page.faceList.items()[1];
  EXPECT_EQ(first[0], Chinese("1. 未知"));
  const Text named = Chinese("2. dave（前台 张三） ");  // one line
  // Only the prefix is compared, up to the space after the information, because the score that
  // follows comes from the live service.
  EXPECT_EQ(second[0].substr(0, named.size()), named) << second[0];
  // The service reads every face: an age, a gender and an expression each.
  const auto isOneOf = [](const Text& column, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return column == Chinese(name); });
  };
  // Live values vary, so each row is only checked for a positive age and a gender and expression
  // from the page's known words.
  for (const auto& row : {first, second}) {
    EXPECT_GT(TextToInteger(row[1]), 0) << row[1];
    EXPECT_TRUE(isOneOf(row[2], {"男", "女"})) << row[2];
    EXPECT_TRUE(isOneOf(row[3], {"无", "微笑", "大笑"})) << row[3];
  }
  // Two faces framed, one of them recognised as dave.
  EXPECT_EQ(page.faceCountLabel.text(), Chinese("人脸2张，认出1张"));
  EXPECT_TRUE(page.elapsedLabel.text().ends_with(Chinese("秒")));
}

TEST_F(MultiFacePageTest, APictureWithoutFacesShowsTheErrorAndNoFrames) {
  Register(FacePicture(3), "dave");
  // A gradient holds no face, so the service refuses with 222202, and the page must then show
  // neither marks nor rows.
  SearchEveryFace(test::MakeGradientJpeg(320, 240));
  EXPECT_TRUE(page.errorArea.box.isShown());
  EXPECT_EQ(page.errorArea.code.text(), "222202");
  EXPECT_EQ(page.statusLight.fillColour(), ui::kRed);
  EXPECT_TRUE(page.picture.marks().empty());
  EXPECT_TRUE(page.faceList.items().empty());
}

TEST_F(MultiFacePageTest, NothingIsSentWithoutAPicture) {
  // Clicked with no picture chosen: one message dialog appears and the status label keeps its "-".
  page.searchButton.Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], Chinese("请选择需要识别的图片！"));
  EXPECT_EQ(page.statusLabel.text(), "-");
}

// Four faces found: ann (named), bo (too low a score), and two nobody.
constexpr char kFourFacesFound[] =
    R"({"error_code":0,"error_msg":"SUCCESS","result":{"face_num":4,"face_list":[)"
    R"({"face_token":"a","location":{"left":100,"top":50,"width":120,"height":130,"rotation":0},)"
    R"("user_list":[{"group_id":"test","user_id":"ann","user_info":"前台\t张三","score":93.41}]},)"
    R"({"face_token":"b","location":{"left":300,"top":60,"width":80,"height":90,"rotation":0},)"
    R"("user_list":[{"group_id":"test","user_id":"bo","user_info":"","score":40}]},)"
    R"({"face_token":"c","location":{"left":400,"top":300,"width":50,"height":50,"rotation":0},"user_list":[]},)"
    R"({"face_token":"d","location":{"left":20,"top":200,"width":40,"height":40,"rotation":0},"user_list":[]}]}})";

// What the four rows show before their trait columns.
const char* const kFourFaceNames[] = {"1. ann（前台 张三） 93.41", "2. 未知", "3. 未知", "4. 未知"};

class ScriptedMultiFacePageTest : public MultiFaceSteps<ScriptedAppFixture> {
 protected:
  // Any valid JPEG serves, since every reply is scripted; only its bytes are compared in the
  // request bodies.
  const Bytes picture = test::MakeGradientJpeg(320, 240);

  // Both replies are set before the click, because the click sends both the multi-search and the
  // detect request.
  void SearchWithDetectReply(ScriptedReply detectReply) {
    server.SetJsonReply(kMultiSearchPath, kFourFacesFound);
    server.SetReply(kDetectPath, std::move(detectReply));
    SearchEveryFace(picture);
  }

  // Keeps the recorded requests for one path in the order they were recorded.
  std::vector<test::RecordedRequest> RequestsFor(const std::string& path) const {
    std::vector<test::RecordedRequest> found;
    for (auto& request : server.requests())
      if (request.Path() == path) found.push_back(std::move(request));
    return found;
  }

  // The search shows as it would without detect.
  void ExpectTheFacesShown() {
    EXPECT_EQ(page.statusLight.fillColour(), ui::kGreen);
    EXPECT_EQ(page.statusLabel.text(), Chinese("成功"));
    EXPECT_FALSE(page.errorArea.box.isShown());
    // Four marks and one recognised face follow from kFourFacesFound: bo's score of 40 does not
    // make him recognised.
    EXPECT_EQ(page.picture.marks().size(), 4u);
    EXPECT_EQ(page.faceCountLabel.text(), Chinese("人脸4张，认出1张"));
    EXPECT_TRUE(page.elapsedLabel.text().ends_with(Chinese("秒"))) << page.elapsedLabel.text();
  }
};

// Detect lists the faces in its own order, with boxes a little off, one
// face that multi-search left out, and one that only grazes face 4.
TEST_F(ScriptedMultiFacePageTest, EachRowShowsTheTraitsOfTheDetectedFaceOfItsBox) {
  // Boxes are matched to detect faces by position: ann's box at (100,50) takes the entry at
  // (101,52), bo's at (300,60) the one at (302,61); face 3 matches exactly but its gender type
  // "other" and its expression given as a string both show blank; face 4 at (20,200) only grazes
  // the entry at (35,200) and gets nothing; the face at (600,10) matches no row.
  SearchWithDetectReply(ScriptedReply::Ok(
      R"({"error_code":0,"error_msg":"SUCCESS","result":{"face_num":5,"face_list":[)"
      R"({"location":{"left":302,"top":61,"width":79,"height":90,"rotation":0},"age":45.4,)"
      R"("gender":{"type":"male","probability":0.9},"expression":{"type":"laugh","probability":0.8}},)"
      R"({"location":{"left":101,"top":52,"width":118,"height":131,"rotation":0},"age":31,)"
      R"("gender":{"type":"female","probability":0.97},"expression":{"type":"smile","probability":0.88}},)"
      R"({"location":{"left":600,"top":10,"width":30,"height":30,"rotation":0},"age":20,)"
      R"("gender":{"type":"female","probability":0.6},"expression":{"type":"none","probability":0.9}},)"
      R"({"location":{"left":400,"top":300,"width":50,"height":50,"rotation":0},"age":28,)"
      R"("gender":{"type":"other","probability":0.6},"expression":"none"},)"
      R"({"location":{"left":35,"top":200,"width":40,"height":40,"rotation":0},"age":60,)"
      R"("gender":{"type":"male","probability":0.9},"expression":{"type":"none","probability":0.9}}]}})"));

  ExpectTheFacesShown();
  // Bo's age of 45.4 shows as 45; the detect faces' order does not change the row order, which
  // follows multi-search.
  EXPECT_EQ(page.faceList.items(), (std::vector<Text>{Chinese("1. ann（前台 张三） 93.41\t31\t女\t微笑"),
                                                      Chinese("2. 未知\t45\t男\t大笑"), Chinese("3. 未知\t28\t\t"),
                                                      Chinese("4. 未知\t\t\t")}));
}

TEST_F(ScriptedMultiFacePageTest, DetectIsAskedForTheFacesFoundAndTheirTraits) {
  // An empty detect result is enough here; the test checks the requests, not the traits.
  SearchWithDetectReply(ScriptedReply::Ok(R"({"error_code":0,"result":{"face_num":0,"face_list":[]}})"));
  const auto searches = RequestsFor(kMultiSearchPath);
  const auto detects = RequestsFor(kDetectPath);
  ASSERT_FALSE(searches.empty());
  ASSERT_EQ(detects.size(), 1u);
  // The query carries the fixture's access_token, which is empty here.
  EXPECT_EQ(detects[0].Target(), "/rest/2.0/face/v3/detect?access_token=");
  // max_face_num is 4 because multi-search found four faces, and the picture is the one the search
  // sent, base64-encoded.
  EXPECT_EQ(detects[0].body, R"({"image":")" + EncodeBase64(picture) +
                                 R"(","image_type":"BASE64","max_face_num":4,"face_field":"age,gender,expression"})");
  // The same picture as the search.
  EXPECT_NE(searches[0].body.find(R"("image":")" + EncodeBase64(picture) + R"(")"), std::string::npos);
  ExpectTheFacesShown();
}

// However detect fails, the rows show the names alone and no error shows.
TEST_F(ScriptedMultiFacePageTest, AFailedDetectLeavesTheTraitsBlank) {
  struct Case {
    const char* what;
    ScriptedReply reply;
  };
  // Boxes fitting ann and bo, so a reply that carries this list would show their traits if the
  // page read it despite the failure.
  const std::string facesOfAnnAndBo =
      R"("face_list":[{"location":{"left":100,"top":50,"width":120,"height":130},"age":31,)"
      R"("gender":{"type":"female","probability":0.97}},)"
      R"({"location":{"left":300,"top":60,"width":80,"height":90},"age":45}])";
  // Covered: a nonzero code with faces, a code given as a string, an HTML 404, truncated JSON, a
  // face_list that is an object, a connection closed without a reply, and an empty body.
  const Case cases[] = {
      {"an error with faces", ScriptedReply::Ok(R"({"error_code":222202,"error_msg":"pic not has face","result":{)" +
                                                facesOfAnnAndBo + "}}")},
      {"an error code as a string", ScriptedReply::Ok(R"({"error_code":"0","result":{)" + facesOfAnnAndBo + "}}")},
      {"no such endpoint", ScriptedReply::Status(404, "Not Found", "Content-Type: text/html\r\n", "<h1>404</h1>")},
      {"garbage", ScriptedReply::Ok("{\"error_code\":0,\"result\":{\"face_list\":[{\"age\":31")},
      {"a list of another shape", ScriptedReply::Ok(R"({"error_code":0,"result":{"face_list":{"0":{"age":31}}}})")},
      {"no reply at all", ScriptedReply::Raw("", ScriptedReply::Ending::Close)},
      {"an empty reply", ScriptedReply::Ok("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted before each case, to prove the detect request was sent and the blanks come from its
    // reply.
    const std::size_t detectsBefore = RequestsFor(kDetectPath).size();
    SearchWithDetectReply(c.reply);
    EXPECT_GT(RequestsFor(kDetectPath).size(), detectsBefore);  // blank for the reply, not for want of asking
    ExpectTheFacesShown();
    std::vector<Text> rows;
    // Each row keeps its name and has three empty trait columns.
    for (const char* name : kFourFaceNames) rows.push_back(Chinese(name) + "\t\t\t");
    EXPECT_EQ(page.faceList.items(), rows);
  }
}

// Detect asks for as many faces as were found, at most ten, and not at all
// when none were.
TEST_F(ScriptedMultiFacePageTest, DetectAsksForAsManyFacesAsWereFound) {
  struct Case {
    int found;
    const char* maxFaceNum;  // nullptr: no detect request
  };
  // Twelve faces found still ask for at most ten; none found sends no detect request.
  const Case cases[] = {{1, "1"}, {10, "10"}, {12, "10"}, {0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.found);
    std::string list;
    // Builds c.found faces 50 pixels apart with no users; the first gets no leading comma.
    for (int i = 0; i < c.found; ++i)
      list += (i ? "," : "") + std::string(R"({"location":{"left":)") + std::to_string(i * 50) +
              R"(,"top":0,"width":40,"height":40},"user_list":[]})";
    server.SetJsonReply(kMultiSearchPath, R"({"error_code":0,"result":{"face_list":[)" + list + "]}}");
    const std::size_t detectsBefore = RequestsFor(kDetectPath).size();
    SearchEveryFace(picture);
    // All found faces are listed, even the twelve beyond the detect cap.
    EXPECT_EQ(page.faceList.items().size(), static_cast<std::size_t>(c.found));
    const auto detects = RequestsFor(kDetectPath);
    if (!c.maxFaceNum) {
      EXPECT_EQ(detects.size(), detectsBefore);
      continue;
    }
    ASSERT_EQ(detects.size(), detectsBefore + 1);
    // The trailing comma keeps "1" from matching "10".
    EXPECT_NE(detects.back().body.find(std::string(R"("max_face_num":)") + c.maxFaceNum + ","), std::string::npos)
        << detects.back().body;
  }
}

}  // namespace
}  // namespace vantorel
