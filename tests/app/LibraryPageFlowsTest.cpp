// The "人脸库" page against a scripted service: what each list shows, what
// each button sends, the questions before removals and the error area.
#include <functional>

#include "AppFixture.h"
#include "base/Base64.h"
#include "base/TextOps.h"
#include "tests/support/TestPictures.h"

namespace vantorel {
namespace {

// Group, user and face paths are built on this prefix, and the removal cases append their own
// suffix to it.
const std::string kFaceset = "/rest/2.0/face/v3/faceset/";
const std::string kGroups = kFaceset + "group/getlist";
const std::string kUsers = kFaceset + "group/getusers";
const std::string kUser = kFaceset + "user/get";
const std::string kFaces = kFaceset + "face/getlist";

// Wraps a result value in the service's success envelope, with code 0.
std::string Success(const std::string& result) {
  return R"({"error_code":0,"error_msg":"SUCCESS","log_id":1,"timestamp":1,"cached":0,"result":)" + result + "}";
}
// A success whose result is null, used for the add, update and delete endpoints.
const std::string kDone = Success("null");

// Scripted fixture whose SetUp scripts a small library: three groups, two users, one user record
// and two faces.
class LibraryPageFlowsTest : public ScriptedAppFixture {
 protected:
  // Refers to w.libraryBrowser; all the page checks below go through it.
  LibraryPage& p = w.libraryBrowser;
  // Sent base64-encoded in the face list reply, and compared byte for byte with what the picture
  // box then holds.
  const Bytes thumbnail = test::MakeGradientJpeg(96, 96);

  void SetUp() override {
    server.SetJsonReply(kGroups, Success(R"({"group_id_list":["test","girl","staff"]})"));
    server.SetJsonReply(kUsers, Success(R"({"user_id_list":["u_1","u_2"]})"));
    server.SetJsonReply(kUser, Success("{\"user_list\":[{\"group_id\":\"staff\",\"user_info\":\"\xE5\x89\x8D\xE5\x8F\xB0\"}]}"));
    // The second face has an empty thumbnail, which is what the test of an empty picture box
    // relies on.
    server.SetJsonReply(kFaces, Success(R"({"face_list":[{"face_token":"0123456789abcdef0123456789abcdef",)"
                                        R"("ctime":"2026-12-01 10:00:00","thumbnail":")" +
                                        EncodeBase64(thumbnail) +
                                        R"("},{"face_token":"fedcba9876543210fedcba9876543210",)"
                                        R"("ctime":"2026-12-02 11:30:00","thumbnail":""}]})"));
  }

  // Shows the page and chooses group 2 ("staff") and its first user.
  void ChooseStaffUser() {
    // Tab 2 is the library page; showing it lists the groups, and the two choices then list the
    // users and load the first user.
    w.高级选择夹1.ClickTab(2);
    p.groupList.Choose(2);
    p.userList.Choose(0);
  }

  // The paths of every recorded request, in order, for comparing whole call sequences.
  std::vector<std::string> RequestedPaths() {
    std::vector<std::string> paths;
    for (const auto& request : server.requests()) paths.push_back(request.Path());
    return paths;
  }

  // The most recent recorded request, returned by value.
  const test::RecordedRequest LastRequest() { return server.requests().back(); }

  // A success means a green light, the 成功 label and a hidden error area.
  void ExpectSucceeded() {
    EXPECT_EQ(p.statusLight.fillColour(), ui::kGreen);
    EXPECT_EQ(p.statusLabel.text(), Chinese("成功"));
    EXPECT_FALSE(p.errorArea.box.isShown());
  }
};

TEST_F(LibraryPageFlowsTest, IsTheThirdPageAndStartsEmpty) {
  // Tab 2 holds the library page, and the tab control has six children in all.
  EXPECT_EQ(w.高级选择夹1.children(), 6);  // 多人识别, 人脸比对 and 摄像头 follow
  EXPECT_EQ(w.高级选择夹1.child(2), &p.page);
  EXPECT_STREQ(p.page.label(), "人脸库");
  EXPECT_TRUE(p.groupList.items().empty());
  EXPECT_EQ(p.statusLabel.text(), "-");
  EXPECT_FALSE(p.errorArea.box.isShown());
  EXPECT_TRUE(server.requests().empty());  // nothing is asked before the page is shown
}

TEST_F(LibraryPageFlowsTest, ShowingThePageAndChoosingWalksDownToTheFaces) {
  w.高级选择夹1.ClickTab(2);
  // The groups the other pages name show that name beside their id.
  EXPECT_EQ(p.groupList.items(), (std::vector<Text>{Chinese("test（测试）"), Chinese("girl（美女）"), "staff"}));
  EXPECT_EQ(LastRequest().body, R"({"start":0,"length":1000})");
  ExpectSucceeded();

  p.groupList.Choose(2);
  EXPECT_EQ(p.userList.items(), (std::vector<Text>{"u_1", "u_2"}));
  // Choosing a group lists its users with the group id and the same 1000-item window.
  EXPECT_EQ(LastRequest().body, R"({"group_id":"staff","start":0,"length":1000})");

  // Choosing a user makes two requests, user/get and then face/getlist, whose results fill the
  // info box and the list of face times.
  p.userList.Choose(1);
  EXPECT_EQ(p.infoBox.text(), Chinese("前台"));
  EXPECT_EQ(p.faceList.items(),
            (std::vector<Text>{"2026-12-01 10:00:00", "2026-12-02 11:30:00"}));
  EXPECT_EQ(p.faceList.selectedIndex(), 0);  // the first face's thumbnail shows at once
  EXPECT_EQ(p.facePicture.picture(), thumbnail);
  EXPECT_NE(p.facePicture.shownImage(), nullptr);
  ExpectSucceeded();
  EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{kGroups, kUsers, kUser, kFaces}));
  EXPECT_EQ(server.requests()[2].body, R"({"group_id":"staff","user_id":"u_2"})");

  p.faceList.Choose(1);  // a face kept before thumbnails were: an empty box
  EXPECT_TRUE(p.facePicture.picture().empty());
  // Choosing a listed face uses the thumbnail already received, so no request is sent.
  EXPECT_EQ(server.requests().size(), 4u);

  // Another group empties the user's details.
  p.groupList.Choose(0);
  EXPECT_TRUE(p.infoBox.text().empty());
  EXPECT_TRUE(p.faceList.items().empty());
  EXPECT_TRUE(p.facePicture.picture().empty());
}

// The group choice survives a page switch, while the user list is fetched again and left with no
// selection.
TEST_F(LibraryPageFlowsTest, ShowingThePageAgainKeepsTheChosenGroup) {
  ChooseStaffUser();
  w.高级选择夹1.ClickTab(0);
  server.SetJsonReply(kUsers, Success(R"({"user_id_list":["u_9"]})"));
  w.高级选择夹1.ClickTab(2);
  EXPECT_EQ(p.groupList.selectedItem(), Text("staff"));
  EXPECT_EQ(p.userList.items(), std::vector<Text>{"u_9"});
  EXPECT_EQ(p.userList.selectedIndex(), -1);
}

TEST_F(LibraryPageFlowsTest, FailuresShowTheErrorAreaUntilTheNextSuccess) {
  struct Case {
    const char* what;
    std::string reply;
    Text code;
    std::string descriptionUtf8;
    Text message;
  };
  // Each case is a user-list reply the page must show as a failure. An empty body counts as a
  // reply that is not the service's, with HTTP 200 as its detail.
  const Case cases[] = {
      {"missing group", R"({"error_code":223102,"error_msg":"group is not exist","result":null})", "223102",
       "该用户组不存在", "group is not exist"},
      {"a token still expired after a new one was fetched", R"({"error_code":111,"error_msg":"Access token expired"})",
       "111", "人脸服务 %s 不接受访问令牌，重新获取后仍被拒绝", "Access token expired"},
      {"a code the page does not know", R"({"error_code":999,"error_msg":"odd"})", "999", "", "odd"},
      {"no reply at all", "", "", "%s 上应答的不是人脸服务", "HTTP 200"},
  };
  // The token endpoint answers, so the 111 case shows the refusal that still comes after a new
  // token has been fetched.
  server.SetJsonReply(kTokenPath, R"({"access_token":"24.new","expires_in":2592000})");
  w.高级选择夹1.ClickTab(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.SetJsonReply(kUsers, c.reply);
    p.groupList.Choose(1);
    EXPECT_TRUE(p.errorArea.box.isShown());
    EXPECT_EQ(p.errorArea.code.text(), c.code);
    EXPECT_EQ(p.errorArea.description.text(), Replace(Chinese(c.descriptionUtf8), "%s", server.baseAddress()));
    EXPECT_EQ(p.errorArea.message.text(), c.message);
    EXPECT_EQ(p.statusLight.fillColour(), ui::kRed);
    EXPECT_EQ(p.statusLabel.text(), Chinese("返回异常,请检查..."));
    // A failed listing leaves the user list empty.
    EXPECT_TRUE(p.userList.items().empty());
  }
  // The next successful listing must clear the error left by the last case.
  server.SetJsonReply(kUsers, Success(R"({"user_id_list":["u_1"]})"));
  p.groupList.Choose(1);
  ExpectSucceeded();
}

TEST_F(LibraryPageFlowsTest, EachRequestShowsTheWaitingTextWhileItRuns) {
  std::vector<Text> shownDuringRequests;
  const LibraryPage* watched = nullptr;
  // A separate server whose responder records the status label and the light while each request is
  // still in progress.
  test::RecordingServer service([&](const test::RecordedRequest&) {
    // The window's thread waits for this reply, so its texts stand still.
    shownDuringRequests.push_back(watched->statusLabel.text());
    // The light was set green before the requests, so "white" proves each request reset it.
    shownDuringRequests.push_back(watched->statusLight.fillColour() == ui::kWhite ? "white" : "coloured");
    return test::ScriptedReply::Ok(Success(R"({"group_id_list":["g"],"user_id_list":["u"]})"));
  });
  // A second application pointed at the recording server; it shares the fixture's dialogs.
  Application other(dialogs, service.Url(""));
  LibraryPage& page = other.window().libraryBrowser;
  watched = &page;
  page.statusLight.SetFillColour(ui::kGreen);
  other.window().高级选择夹1.ClickTab(2);
  page.groupList.Choose(0);
  // Two requests are seen: the group list on showing the page, then the users on choosing a group.
  EXPECT_EQ(shownDuringRequests,
            (std::vector<Text>{Chinese("请求中,请稍等..."), "white", Chinese("请求中,请稍等..."), "white"}));
  EXPECT_EQ(page.statusLabel.text(), Chinese("成功"));
}

TEST_F(LibraryPageFlowsTest, RemovalsAskFirstAndReloadWhatTheyChanged) {
  struct Case {
    const char* what;
    std::function<void(LibraryPage&)> click;
    std::string questionUtf8;
    std::string path;
    std::string body;
    std::string reloadedPath;
  };
  // Each case gives the removal button, the question it must ask, the path and exact body it
  // sends, and the list it must reload afterwards.
  const Case cases[] = {
      {"face", [](LibraryPage& page) { page.deleteFaceButton.Click(); }, "确定删除这张人脸吗？", "face/delete",
       R"({"group_id":"staff","user_id":"u_1","face_token":"0123456789abcdef0123456789abcdef"})", kFaces},
      {"user", [](LibraryPage& page) { page.deleteUserButton.Click(); }, "确定删除用户 u_1 及其全部人脸吗？",
       "user/delete", R"({"group_id":"staff","user_id":"u_1"})", kUsers},
      {"group", [](LibraryPage& page) { page.deleteGroupButton.Click(); },
       "确定删除用户组 staff 及其全部用户和人脸吗？", "group/delete", R"({"group_id":"staff"})", kGroups},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChooseStaffUser();
    const std::size_t before = server.requests().size();
    // The first answer is 取消, so only the question may appear.
    dialogs.AnswerNextQuestion(false);
    c.click(p);
    EXPECT_EQ(dialogs.questions.back(), Chinese(c.questionUtf8));
    EXPECT_EQ(server.requests().size(), before);  // 取消 sends nothing

    server.SetJsonReply(kFaceset + c.path, kDone);
    dialogs.AnswerNextQuestion(true);
    c.click(p);
    const auto requests = server.requests();
    // At least two requests follow the confirmation, the removal and then the reload; any requests
    // after the reload are not checked.
    ASSERT_GE(requests.size(), before + 2);
    EXPECT_EQ(requests[before].Path(), kFaceset + c.path);
    EXPECT_EQ(requests[before].body, c.body);
    EXPECT_EQ(requests[before + 1].Path(), c.reloadedPath);
    ExpectSucceeded();
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

// The removal is refused, so nothing is reloaded: the face list keeps its two items, and the
// delete is the last request.
TEST_F(LibraryPageFlowsTest, AFailedRemovalKeepsTheListsAsTheyWere) {
  ChooseStaffUser();
  server.SetJsonReply(kFaceset + "face/delete", R"({"error_code":223106,"error_msg":"face is not exist"})");
  dialogs.AnswerNextQuestion(true);
  p.deleteFaceButton.Click();
  EXPECT_EQ(p.errorArea.description.text(), Chinese("该人脸不存在"));
  EXPECT_EQ(p.faceList.items().size(), 2u);
  EXPECT_EQ(RequestedPaths().back(), kFaceset + "face/delete");
}

TEST_F(LibraryPageFlowsTest, ButtonsSayWhatToChooseFirst) {
  struct Case {
    std::function<void(LibraryPage&)> click;
    std::string messageUtf8;
  };
  // With nothing chosen and no new group id typed, each button only shows a message box, asking no
  // question and sending nothing.
  const Case cases[] = {
      {[](LibraryPage& page) { page.deleteGroupButton.Click(); }, "请选择用户组！"},
      {[](LibraryPage& page) { page.deleteUserButton.Click(); }, "请选择用户！"},
      {[](LibraryPage& page) { page.updateInfoButton.Click(); }, "请选择用户！"},
      {[](LibraryPage& page) { page.deleteFaceButton.Click(); }, "请选择人脸！"},
      {[](LibraryPage& page) { page.addGroupButton.Click(); }, "请输入新用户组ID！"},
  };
  w.高级选择夹1.ClickTab(2);
  const std::size_t before = server.requests().size();
  for (const Case& c : cases) {
    c.click(p);
    EXPECT_EQ(dialogs.messages.back(), Chinese(c.messageUtf8));
  }
  EXPECT_EQ(dialogs.messages.size(), std::size(cases));
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_EQ(server.requests().size(), before);
}

TEST_F(LibraryPageFlowsTest, ChangedInformationIsSentAsTyped) {
  ChooseStaffUser();
  server.SetJsonReply(kFaceset + "user/update", kDone);
  // The text holds CR, LF and quotes; the body must carry them JSON-escaped, and the box must keep
  // them unchanged.
  p.infoBox.SetText(Chinese("张三\r\n\"财务部\""));
  p.updateInfoButton.Click();
  EXPECT_EQ(LastRequest().Path(), kFaceset + "user/update");
  EXPECT_EQ(LastRequest().body, "{\"group_id\":\"staff\",\"user_id\":\"u_1\",\"user_info\":\"张三\\r\\n\\\"财务部\\\"\"}");
  ExpectSucceeded();
  EXPECT_EQ(p.infoBox.text(), Chinese("张三\r\n\"财务部\""));
}

TEST_F(LibraryPageFlowsTest, AnAddedGroupIsChosenInTheReloadedList) {
  w.高级选择夹1.ClickTab(2);
  server.SetJsonReply(kFaceset + "group/add", kDone);
  server.SetJsonReply(kGroups, Success(R"({"group_id_list":["test","girl","staff","visitors"]})"));
  server.SetJsonReply(kUsers, Success(R"({"user_id_list":[]})"));
  p.newGroupBox.SetText("visitors");
  p.addGroupButton.Click();
  const auto paths = RequestedPaths();
  ASSERT_GE(paths.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(paths.end() - 3, paths.end()),
            (std::vector<std::string>{kFaceset + "group/add", kGroups, kUsers}));
  EXPECT_EQ(p.groupList.selectedItem(), Text("visitors"));
  EXPECT_TRUE(p.newGroupBox.text().empty());

  // A second add of the same id is refused; the error area shows the code, and the typed id stays
  // in the box.
  server.SetJsonReply(kFaceset + "group/add", R"({"error_code":223101,"error_msg":"group is already exist"})");
  p.newGroupBox.SetText("visitors");
  p.addGroupButton.Click();
  EXPECT_EQ(p.errorArea.code.text(), "223101");
  EXPECT_EQ(p.errorArea.description.text(), Chinese("该用户组已存在"));
  EXPECT_EQ(p.newGroupBox.text(), "visitors");  // kept, to be corrected
}

}  // namespace
}  // namespace vantorel
