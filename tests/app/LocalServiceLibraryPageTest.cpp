// The "人脸库" page against the real local face service: it shows what the
// registration page added, and what it changes and removes is changed and
// gone for the search page too.
#include "LocalService.h"

namespace vantorel {
namespace {

using test::FacePicture;

class LocalServiceLibraryPageTest : public LocalServiceAppFixture {
 protected:
  // Into group "test", which must succeed.
  void RegisterInTest(const Bytes& picture, const Text& userId, const Text& userInfo = "") {
    Register(picture, userId, 0, userInfo);
    ASSERT_EQ(w.透明标签59.text(), Chinese("成功")) << w.错误信息框5.text();
  }

  void ChooseUser(const Text& userId) {
    const auto& users = p.userList.items();
    const auto found = std::find(users.begin(), users.end(), userId);
    ASSERT_NE(found, users.end()) << userId;
    p.userList.Choose(static_cast<int>(found - users.begin()));
  }

  void ExpectSucceeded() {
    EXPECT_EQ(p.statusLight.fillColour(), ui::kGreen);
    EXPECT_FALSE(p.errorArea.box.isShown()) << p.errorArea.code.text() << " " << p.errorArea.message.text();
  }

  void ExpectError(const Text& code, std::string_view descriptionUtf8) {
    EXPECT_TRUE(p.errorArea.box.isShown());
    EXPECT_EQ(p.errorArea.code.text(), code);
    EXPECT_EQ(p.errorArea.description.text(), Chinese(descriptionUtf8));
    EXPECT_FALSE(p.errorArea.message.text().empty());
    EXPECT_EQ(p.statusLight.fillColour(), ui::kRed);
  }

  LibraryPage& p = w.libraryBrowser;
};

TEST_F(LocalServiceLibraryPageTest, ShowsChangesAndRemovesWhatWasRegistered) {
  RegisterInTest(FacePicture(1), "user_1", Chinese("前台 张三"));
  // The same woman in another photo; each registration sets the information.
  RegisterInTest(FacePicture(2), "user_1", Chinese("前台 张三"));
  RegisterInTest(FacePicture(3), "user_2");

  w.高级选择夹1.ClickTab(2);
  ExpectSucceeded();
  ASSERT_EQ(p.groupList.items(), std::vector<Text>{Chinese("test（测试）")});
  p.groupList.Choose(0);
  EXPECT_EQ(p.userList.items(), (std::vector<Text>{"user_1", "user_2"}));
  ChooseUser("user_1");
  ExpectSucceeded();
  EXPECT_EQ(p.infoBox.text(), Chinese("前台 张三"));
  ASSERT_EQ(p.faceList.items().size(), 2u);
  EXPECT_NE(p.facePicture.shownImage(), nullptr);  // the service's thumbnail decodes

  p.infoBox.SetText(Chinese("财务 张三"));
  p.updateInfoButton.Click();
  ExpectSucceeded();
  p.groupList.Choose(0);
  ChooseUser("user_1");
  EXPECT_EQ(p.infoBox.text(), Chinese("财务 张三"));

  dialogs.AnswerNextQuestion(true);
  p.deleteFaceButton.Click();
  ExpectSucceeded();
  EXPECT_EQ(p.faceList.items().size(), 1u);

  p.groupList.Choose(0);
  ChooseUser("user_2");
  dialogs.AnswerNextQuestion(true);
  p.deleteUserButton.Click();
  ExpectSucceeded();
  EXPECT_EQ(p.userList.items(), std::vector<Text>{"user_1"});

  // The search page finds the changed information, and no longer the deleted user.
  Search(FacePicture(1));
  EXPECT_EQ(w.透明标签51.text(), "user_1");
  EXPECT_EQ(w.透明标签54.text(), Chinese("财务 张三"));
  Search(FacePicture(3));
  EXPECT_EQ(w.透明标签46.text(), Chinese("失败，未找到此人"));
  EXPECT_EQ(w.透明标签51.text(), "-");
}

TEST_F(LocalServiceLibraryPageTest, GroupsAreAddedAndDeletedAndTheServiceErrorsShown) {
  RegisterInTest(FacePicture(1), "user_1");
  w.高级选择夹1.ClickTab(2);

  struct Case {
    Text groupId;
    Text code;
    const char* descriptionUtf8;
  };
  const Case refused[] = {{"bad id!", "222002", "参数格式错误"}, {"test", "223101", "该用户组已存在"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.groupId);
    p.newGroupBox.SetText(c.groupId);
    p.addGroupButton.Click();
    ExpectError(c.code, c.descriptionUtf8);
  }

  p.newGroupBox.SetText("visitors");
  p.addGroupButton.Click();
  ExpectSucceeded();
  EXPECT_EQ(p.groupList.items(), (std::vector<Text>{Chinese("test（测试）"), "visitors"}));
  EXPECT_EQ(p.groupList.selectedItem(), Text("visitors"));
  EXPECT_TRUE(p.userList.items().empty());

  p.groupList.Choose(0);
  dialogs.AnswerNextQuestion(true);
  p.deleteGroupButton.Click();
  ExpectSucceeded();
  EXPECT_EQ(p.groupList.items(), std::vector<Text>{"visitors"});
  EXPECT_TRUE(p.userList.items().empty());

  // The deleted group's user is gone from search.
  Search(FacePicture(1));
  EXPECT_NE(w.透明标签46.text(), Chinese("成功，匹配到以下人员"));
  EXPECT_EQ(w.透明标签51.text(), "-");
}

}  // namespace
}  // namespace vantorel
