#pragma once
// The real local face service on a loopback port for the window's flows,
// and an application that talks to it with a token, registering and
// searching through pages 2 and 1 as a user would.
#include <filesystem>
#include <string>

#include "AppFixture.h"
#include "base/DataFolder.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestPictures.h"

namespace vantorel {

// The service trusts its CA at $XDG_DATA_HOME/vantorel/ca.pem, where the
// client looks for it. It starts before the application that talks to it.
struct WithLocalService {
  // `clientList`, when given, is the client list the service starts with;
  // otherwise the service makes its own.
  explicit WithLocalService(const std::string& clientList = "")
      : dataFolder(ServiceFolder(dataHome, clientList)), service(dataFolder) {}

  test::TemporaryDirectory dataHome;
  test::ScopedEnvironment trustedCa{"XDG_DATA_HOME", dataHome.path()};
  std::string dataFolder;
  service::testing::RunningService service;

  std::string baseAddress() const {
    return "https://127.0.0.1:" + std::to_string(service.started() ? service.port() : 0);
  }

 private:
  static std::string ServiceFolder(const test::TemporaryDirectory& home, const std::string& clientList) {
    if (!clientList.empty()) {
      const std::string list = home.WriteFile(std::string("vantorel/") + kClientListFileName, clientList);
      std::filesystem::permissions(list, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    return home.path() + "/vantorel";
  }
};

// The marks of test::TwoFacesPicture(0, 3, …) when person 3 is registered
// as `userId`: the larger face, on the left, is nobody registered.
inline void ExpectOnlyTheRightFaceNamed(const std::vector<ui::PictureMark>& marks, const std::string& userId) {
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].colour, ui::kRed);
  EXPECT_EQ(marks[0].caption, FromUtf8("未知"));
  EXPECT_EQ(marks[1].colour, ui::kGreen);
  EXPECT_EQ(marks[1].caption.substr(0, userId.size() + 1), userId + " ");
  EXPECT_LT(marks[0].area.x, marks[1].area.x);
}

class LocalServiceAppFixture : protected WithLocalService, public AppFixture {
 protected:
  explicit LocalServiceAppFixture(const std::string& clientList = "")
      : WithLocalService(clientList), AppFixture(baseAddress()) {}

  void SetUp() override {
    ASSERT_TRUE(service.started()) << service.startError();
    ASSERT_FALSE(test::FacePicture(0).empty()) << "no sample photos; scripts/fetch-face-models.sh fetches them";
    app.OnMainWindowCreated();
    ASSERT_EQ(w.window.caption(), Chinese("Vantorel By：Quenmarsh---服务器验证成功"));
  }

  // Through page 2; group 0 is "test".
  void Register(const Bytes& picture, const Text& userId, int groupIndex = 0, const Text& userInfo = "") {
    ChoosePicture(w.打开注册图, WritePicture("register.jpg", picture));
    w.编辑框2.SetText(userId);
    w.编辑框4.SetText(userInfo);
    w.组合框1.Select(groupIndex);
    w.注册人脸.Click();
  }

  // Through page 1; group 0 is every group.
  void Search(const Bytes& picture, int groupIndex = 0) {
    ChoosePicture(w.打开识别图, WritePicture("search.jpg", picture));
    w.组合框2.Select(groupIndex);
    w.开始人脸识别.Click();
  }
};

}  // namespace vantorel
