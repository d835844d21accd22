// The search and registration flows against a scripted service: what each
// reply shape leaves in the labels, lights, error areas and message boxes.
#include <functional>
#include <optional>

#include "AppFixture.h"
#include "base/TextOps.h"
#include "tests/support/TestPictures.h"

namespace vantorel {
namespace {

// A refusal carrying a numeric code and message, shared by the error table and by the test that
// later hides the error area.
constexpr const char* kNoFace = R"({"error_code":222202,"error_msg":"pic not has face","log_id":1})";

// Builds a success reply with a single user. The score is spliced in unquoted, so it arrives as a
// JSON number: "87.53" gives "score":87.53. groupId is placed inside quotes.
std::string SearchReply(const std::string& groupId, const std::string& score) {
  return R"({"error_code":0,"error_msg":"SUCCESS","result":{"face_token":"ft-123","user_list":[{"group_id":")" +
         groupId + R"(","user_id":"u_1","user_info":"info","score":)" + score + "}]}}";
}

// Scripted fixture with helpers that script a reply and then click, and that read and check the
// search page's result and error widgets.
class FlowsTest : public ScriptedAppFixture {
 protected:
  // Scripts the search reply before the click, so every click sees the newest script rather than
  // the one from an earlier case.
  void SearchWith(const std::string& reply) {
    server.SetJsonReply(kSearchPath, reply);
    w.开始人脸识别.Click();
  }
  // Same order for registration: the reply is set first, then 注册人脸 is clicked.
  void RegisterWith(const std::string& reply) {
    server.SetJsonReply(kRegistrationPath, reply);
    w.注册人脸.Click();
  }
  // Returns the six result labels in the order the expected vectors use: face token, group, user
  // id, user info, score and person type.
  std::vector<Text> ResultLabels() {
    return {w.透明标签52.text(), w.透明标签50.text(), w.透明标签51.text(),
            w.透明标签54.text(), w.透明标签47.text(), w.透明标签56.text()};
  }
  // The message and the code are compared as they are. The description is converted with Chinese,
  // so an empty descriptionUtf8 expects an empty box.
  void ExpectSearchError(const Text& code, const std::string& descriptionUtf8, const Text& message) {
    EXPECT_TRUE(w.错误框3.isShown());
    EXPECT_EQ(w.错误代码框3.text(), code);
    EXPECT_EQ(w.错误描述框3.text(), Chinese(descriptionUtf8));
    EXPECT_EQ(w.错误信息框3.text(), message);
    EXPECT_EQ(w.外形框3.fillColour(), ui::kRed);
    EXPECT_EQ(w.透明标签46.text(), Chinese("返回异常,请检查..."));
  }
  // A label ending in 秒 shows the timing was written, and requestStartTicks must not be negative
  // after a request.
  void ExpectElapsedTimeShown() {
    const Text& elapsed = w.透明标签75.text();
    EXPECT_TRUE(elapsed.ends_with(Chinese("秒"))) << elapsed;
    EXPECT_GE(app.requestStartTicks(), 0);
  }
};

// No picture has been chosen: only a message box appears, no request reaches the server, and both
// the status and the time stay "-".
TEST_F(FlowsTest, SearchWithoutPictureOnlySaysSo) {
  w.开始人脸识别.Click();
  EXPECT_EQ(dialogs.messages, std::vector<Text>{Chinese("请选择需要识别的图片！")});
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(w.透明标签46.text(), "-");
  EXPECT_EQ(w.透明标签75.text(), "-");
}

// The match line is 80 inclusive. "80" and "80.0" both match, and "vip" is none of the groups the
// page names, so its person type is "-".
TEST_F(FlowsTest, MatchesAtOrAboveEightyShowTheBestUser) {
  struct Case {
    std::string groupId;
    std::string score;
    std::string shownScore;  // numbers are shown in their shortest form
    std::string personType;
  };
  // Example: {"star","80.0"} reads as 80, which is at least 80, so it is a match; the score shows
  // as "80" and the type as 明星.
  const Case cases[] = {{"girl", "87.53", "87.53", "美女"},
                        {"test", "80", "80", "测试"},
                        {"star", "80.0", "80", "明星"},
                        {"vip", "99", "99", "-"}};
  // The picture is chosen once, and every case below searches with it again.
  ChoosePicture(w.打开识别图, MakeFile("face.jpg", 100));
  for (const auto& c : cases) {
    SearchWith(SearchReply(c.groupId, c.score));
    EXPECT_EQ(w.透明标签46.text(), Chinese("成功，匹配到以下人员")) << c.score;
    EXPECT_EQ(ResultLabels(), (std::vector<Text>{"ft-123", c.groupId, "u_1", "info", c.shownScore, Chinese(c.personType)}));
    EXPECT_EQ(w.外形框3.fillColour(), ui::kGreen);
    EXPECT_FALSE(w.错误框3.isShown());
    ExpectElapsedTimeShown();
    // A shown match clears the reply document.
    EXPECT_EQ(app.replyState().replyDocument.GetText("result.face_token"), "");
  }
}

// 79.99 falls just under the line, and an empty user_list has no one to match. Both count as not
// found, with a green light because the service itself reported no error.
TEST_F(FlowsTest, ScoresBelowEightyAreNotFoundWithAGreenLight) {
  ChoosePicture(w.打开识别图, MakeFile("face.jpg", 100));
  for (const std::string& reply : {SearchReply("girl", "79.99"),
                                   std::string(R"({"error_code":0,"result":{"face_token":"t","user_list":[]}})")}) {
    SearchWith(reply);
    EXPECT_EQ(w.透明标签46.text(), Chinese("失败，未找到此人")) << reply;
    EXPECT_EQ(ResultLabels(), std::vector<Text>(6, "-"));
    EXPECT_EQ(w.外形框3.fillColour(), ui::kGreen);
    ExpectElapsedTimeShown();
  }
}

// Choice 2 of 组合框2 must arrive in the body as "girl", next to the picture's base64.
TEST_F(FlowsTest, SearchSendsThePictureToTheChosenGroups) {
  ChoosePicture(w.打开识别图, MakeFile("face.jpg", 3));
  w.组合框2.Select(2);
  SearchWith(SearchReply("girl", "90"));
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Path(), kSearchPath);
  EXPECT_NE(requests[0].body.find("\"cHBw\""), std::string::npos) << requests[0].body;  // base64 of "ppp"
  EXPECT_NE(requests[0].body.find("\"girl\""), std::string::npos) << requests[0].body;
}

// Each case is a reply the page must treat as a failure. A string error_code "0" is not taken as
// success: it is shown with its quotes and has no description, and an unknown numeric code such as
// 999 also gets an empty description.
TEST_F(FlowsTest, FailedSearchRepliesShowTheErrorArea) {
  struct Case {
    std::string reply;
    Text code;
    std::string descriptionUtf8;
    Text message;
  };
  // Example: {"error_code":"0",...} leaves the code box reading "0" with its quotes, an empty
  // description box and the message SUCCESS.
  const Case cases[] = {
      {kNoFace, "222202", "未检测到人脸", "pic not has face"},
      {R"({"error_code":"0","error_msg":"SUCCESS"})", "\"0\"", "", "SUCCESS"},
      {R"({"error_code":223114,"error_msg":"face is fuzzy"})", "223114", "脸部不清晰", "face is fuzzy"},
      {R"({"error_code":222001,"error_msg":"param[group_id] is empty"})", "222001", "必要参数未传入",
       "param[group_id] is empty"},
      {R"({"error_code":999,"error_msg":"odd"})", "999", "", "odd"},
  };
  ChoosePicture(w.打开识别图, MakeFile("face.jpg", 100));
  for (const auto& c : cases) {
    SearchWith(c.reply);
    ExpectSearchError(c.code, c.descriptionUtf8, c.message);
    EXPECT_EQ(ResultLabels(), std::vector<Text>(6, "-"));
    ExpectElapsedTimeShown();
  }
}

// Whatever answers without the service's envelope is named in the
// description: the reply has no code or message of its own.
TEST_F(FlowsTest, RepliesWithoutAnErrorCodeFailAndSayWhatAnswered) {
  using test::ScriptedReply;
  // Each case pairs a ScriptedReply, which can set the status line, the headers or a bare
  // connection close, with the description template and the detail the page must show.
  struct Case {
    const char* what;
    ScriptedReply reply;
    const char* descriptionUtf8;  // %s: the service address
    const char* message;          // the detail of what answered
  };
  const Case cases[] = {
      {"empty body", ScriptedReply::Ok(""), "%s 上应答的不是人脸服务", "HTTP 200"},
      {"connection closed without a reply", ScriptedReply::Raw("", ScriptedReply::Ending::Close),
       "%s 上应答的不是人脸服务", "应答不是 HTTP"},
      {"HTML error page",
       ScriptedReply::Status(502, "Bad Gateway", "Content-Type: text/html\r\n",
                             "<html><body><h1>502 Bad Gateway</h1></body></html>"),
       "%s 上应答的不是人脸服务", "HTTP 502"},
      {"JSON without error_code", ScriptedReply::Ok(R"({"result":{"face_token":"t"}})"),
       "%s 上应答的不是人脸服务", "HTTP 200"},
      {"the service's busy answer",
       ScriptedReply::Status(503, "Service Unavailable", "Retry-After: 1\r\n",
                             R"({"error":"service_busy","error_description":"the face work queue is full"})"),
       "人脸服务 %s 拒绝了请求", "HTTP 503 service_busy: the face work queue is full"},
  };
  // The picture is chosen once, and every case below searches with it again.
  ChoosePicture(w.打开识别图, MakeFile("face.jpg", 100));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetReply takes the whole scripted reply, not only a JSON body, so the HTTP status and a
    // closed connection reach the page.
    server.SetReply(kSearchPath, c.reply);
    w.开始人脸识别.Click();
    EXPECT_TRUE(w.错误框3.isShown());
    EXPECT_EQ(w.外形框3.fillColour(), ui::kRed);
    EXPECT_EQ(w.透明标签46.text(), Chinese("返回异常,请检查..."));
    // These replies carry no service code, so the code box must stay empty.
    EXPECT_EQ(w.错误代码框3.text(), "");
    // The %s in the template is replaced with the scripted server's address before comparing.
    EXPECT_EQ(w.错误描述框3.text(), Replace(Chinese(c.descriptionUtf8), "%s", server.baseAddress()));
    EXPECT_EQ(w.错误信息框3.text(), Chinese(c.message));
    EXPECT_EQ(ResultLabels(), std::vector<Text>(6, "-"));
  }
}

// A refusal shows the error area; the successful search after it must hide it again and fill the
// labels.
TEST_F(FlowsTest, SuccessAfterFailureHidesTheErrorArea) {
  ChoosePicture(w.打开识别图, MakeFile("face.jpg", 100));
  SearchWith(kNoFace);
  ASSERT_TRUE(w.错误框3.isShown());
  SearchWith(SearchReply("star", "95.5"));
  EXPECT_FALSE(w.错误框3.isShown());
  EXPECT_EQ(w.透明标签56.text(), Chinese("明星"));
}

// The first click has no picture and gets 无图片！. The second has a picture but an empty user id and
// gets the second message. Neither sends anything.
TEST_F(FlowsTest, RegistrationChecksPictureAndUserIdFirst) {
  w.注册人脸.Click();
  ChoosePicture(w.打开注册图, MakeFile("face.jpg", 100));
  w.注册人脸.Click();
  EXPECT_EQ(dialogs.messages, (std::vector<Text>{Chinese("无图片！"), Chinese("用户ID必须要填，且为引文数字")}));
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(w.透明标签59.text(), "-");
}

// A user id of three spaces passes the emptiness check and is sent unchanged. Registration choice
// 1 goes out as "girl", and the typed information appears in the body.
TEST_F(FlowsTest, SuccessfulRegistrationShowsTheTokenAndTakesThePicture) {
  ChoosePicture(w.打开注册图, MakeFile("face.jpg", 100));
  w.编辑框2.SetText("   ");  // only emptiness is refused
  w.编辑框4.SetText(Chinese("张三"));
  w.组合框1.Select(1);
  RegisterWith(R"({"error_code":0,"error_msg":"SUCCESS","result":{"face_token":"new-token","location":{}}})");
  EXPECT_EQ(w.透明标签59.text(), Chinese("成功"));
  EXPECT_EQ(w.透明标签61.text(), "new-token");
  EXPECT_EQ(w.外形框5.fillColour(), ui::kGreen);
  EXPECT_FALSE(w.错误框5.isShown());
  EXPECT_TRUE(w.图片框4.picture().empty());
  EXPECT_EQ(w.透明标签27.text(), "0KB");  // the size label keeps its text
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Path(), kRegistrationPath);
  EXPECT_NE(requests[0].body.find("\"   \""), std::string::npos) << requests[0].body;
  EXPECT_NE(requests[0].body.find("\"girl\""), std::string::npos) << requests[0].body;
  EXPECT_NE(requests[0].body.find("张三"), std::string::npos) << requests[0].body;

  // The successful registration took the picture out of 图片框4, so another click is refused with
  // 无图片！.
  w.注册人脸.Click();
  EXPECT_EQ(dialogs.messages, std::vector<Text>{Chinese("无图片！")});
}

// A refused registration leaves the waiting text in the status label and keeps the chosen 100-byte
// picture for another try.
TEST_F(FlowsTest, FailedRegistrationShowsTheErrorAndKeepsThePicture) {
  ChoosePicture(w.打开注册图, MakeFile("face.jpg", 100));
  w.编辑框2.SetText("user_1");
  RegisterWith(R"({"error_code":223106,"error_msg":"face is already exist"})");
  EXPECT_TRUE(w.错误框5.isShown());
  EXPECT_EQ(w.错误代码框5.text(), "223106");
  EXPECT_EQ(w.错误描述框5.text(), Chinese("该人脸已存在"));
  EXPECT_EQ(w.错误信息框5.text(), "face is already exist");
  EXPECT_EQ(w.外形框5.fillColour(), ui::kRed);
  EXPECT_EQ(w.透明标签59.text(), Chinese("注册中,请稍等..."));
  EXPECT_EQ(w.透明标签61.text(), "-");
  EXPECT_EQ(w.图片框4.picture().size(), 100u);
}

// Nothing is registered with inputs hidden under an old error: any change
// the user makes to the page's inputs hides the error area at once.
TEST_F(FlowsTest, ChangingAnyRegistrationInputHidesTheErrorArea) {
  // Each case is one user action on a registration input, run after the error area has been shown.
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"the user id typed", [this] { w.编辑框2.Edit("user_2"); }},
      {"the information typed", [this] { w.编辑框4.Edit(Chinese("李四")); }},
      {"another group chosen", [this] { w.组合框1.Choose(2); }},
      {"another picture chosen", [this] { ChoosePicture(w.打开注册图, MakeFile("other.jpg", 200)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChoosePicture(w.打开注册图, MakeFile("face.jpg", 100));
    w.编辑框2.SetText("user_1");
    RegisterWith(R"({"error_code":222202,"error_msg":"no face"})");
    ASSERT_TRUE(w.错误框5.isShown());
    // Cancelling the file dialog chooses nothing, so the error area must stay visible until a real
    // change is made.
    dialogs.AnswerNextFileDialog(std::nullopt);  // a dialog the user cancels changes nothing
    w.打开注册图.Click();
    EXPECT_TRUE(w.错误框5.isShown());
    c.change();
    EXPECT_FALSE(w.错误框5.isShown());
  }
}

// The registered picture stays in view with the registered face framed,
// and says how many faces it held when there were several.
TEST_F(FlowsTest, RegistrationShowsWhichFaceWasTakenAndHowManyThereWere) {
  // Each case gives the result fields spliced into the reply and what the page must show from
  // them.
  struct Case {
    const char* what;
    std::string result;
    std::optional<ui::Rect> shownMark;  // the 600x448 picture shows at a quarter of its size
    const char* countUtf8;
  };
  // Worked example: the rectangle is the location divided by 4 and rounded. left 200.4/4 = 50.1
  // gives 50, top 60/4 = 15, width 80/4 = 20, height 90.6/4 = 22.65 gives 23.
  const Case cases[] = {
      {"three faces", R"("face_num":3,"location":{"left":200.4,"top":60,"width":80,"height":90.6,"rotation":3})",
       ui::Rect{50, 15, 20, 23}, "图片中有3张人脸，已注册红框中的一张"},
      {"one face", R"("face_num":1,"location":{"left":20,"top":40,"width":60,"height":80,"rotation":0})",
       ui::Rect{5, 10, 15, 20}, ""},
      {"no place given", R"("location":null)", std::nullopt, ""},
  };
  // A 600x448 picture, so the quarter-size mark divides evenly except where the location is
  // fractional.
  const Bytes picture = test::MakeGradientJpeg(600, 448);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChoosePicture(w.打开注册图, WritePicture("faces.jpg", picture));
    w.编辑框2.SetText("user_1");
    RegisterWith(R"({"error_code":0,"error_msg":"SUCCESS","result":{"face_token":"t",)" + c.result + "}}");
    EXPECT_TRUE(w.图片框4.picture().empty());
    // The registered view must hold exactly the bytes that were chosen and sent.
    EXPECT_EQ(w.registeredPicture.picture(), picture);
    EXPECT_EQ(w.registeredPicture.shownMark(), c.shownMark);
    EXPECT_EQ(w.faceCountLabel.text(), Chinese(c.countUtf8));
  }
  // A registration that fails shows no picture from before.
  ChoosePicture(w.打开注册图, WritePicture("faces.jpg", picture));
  // The user id is still "user_1" from the last case, so this refusal comes from the service. It
  // must clear the picture and the count kept from the last success.
  RegisterWith(R"({"error_code":222202,"error_msg":"no face"})");
  EXPECT_TRUE(w.registeredPicture.picture().empty());
  EXPECT_EQ(w.faceCountLabel.text(), "");
}

}  // namespace
}  // namespace vantorel
