// The search and registration flows against the real local face service on a
// loopback port, over HTTPS with the service's own CA, with faces cut out of
// the sample photos and pictures made here.
#include <algorithm>

#include "LocalService.h"
#include "base/TextOps.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/support/TestPictures.h"

namespace vantorel {
namespace {

using test::AlteredFacePicture;
using test::FacePicture;

// A face still found but too smooth to describe at the quality the program
// asks for (LOW): a lighter blur passes, a heavier one hides the face.
Bytes BlurredPicture() { return AlteredFacePicture(5, "-blur 0x3.5"); }
// A picture without any face.
Bytes FacelessPicture() { return test::MakeGradientJpeg(320, 240); }

class LocalServiceFlowsTest : public LocalServiceAppFixture {
 protected:
  void ExpectRegistered() {
    EXPECT_EQ(w.透明标签59.text(), Chinese("成功"));
    EXPECT_EQ(w.外形框5.fillColour(), ui::kGreen);
    EXPECT_FALSE(w.错误框5.isShown());
    EXPECT_TRUE(w.图片框4.picture().empty());
  }

  std::vector<Text> ResultLabels() {
    return {w.透明标签52.text(), w.透明标签50.text(), w.透明标签51.text(),
            w.透明标签54.text(), w.透明标签47.text(), w.透明标签56.text()};
  }

  void ExpectError(const ErrorArea& area, const Text& code, std::string_view descriptionUtf8) {
    EXPECT_TRUE(area.box.isShown());
    EXPECT_EQ(area.code.text(), code);
    EXPECT_EQ(area.description.text(), Chinese(descriptionUtf8));
    EXPECT_FALSE(area.message.text().empty());  // the service's own words
  }

  void ExpectSearchError(const Text& code, std::string_view descriptionUtf8) {
    ExpectError(w.searchErrorArea, code, descriptionUtf8);
    EXPECT_EQ(w.外形框3.fillColour(), ui::kRed);
    EXPECT_EQ(w.透明标签46.text(), Chinese("返回异常,请检查..."));
    EXPECT_EQ(ResultLabels(), std::vector<Text>(6, "-"));
  }
};

TEST_F(LocalServiceFlowsTest, RegisteredFaceIsFoundWithItsUser) {
  const Bytes face = FacePicture(1);
  Register(face, "user_1", 1, Chinese("张三，前台"));
  ExpectRegistered();
  const Text faceToken = w.透明标签61.text();
  EXPECT_EQ(faceToken.size(), 32u) << faceToken;

  Search(face);
  EXPECT_EQ(w.透明标签46.text(), Chinese("成功，匹配到以下人员"));
  EXPECT_EQ(w.透明标签52.text(), faceToken);  // the service names a picture by its bytes
  EXPECT_EQ(w.透明标签50.text(), "girl");
  EXPECT_EQ(w.透明标签51.text(), "user_1");
  EXPECT_EQ(w.透明标签54.text(), Chinese("张三，前台"));
  EXPECT_GE(TextToInteger(w.透明标签47.text()), 80) << w.透明标签47.text();
  EXPECT_EQ(w.透明标签56.text(), Chinese("美女"));
  EXPECT_EQ(w.外形框3.fillColour(), ui::kGreen);
  EXPECT_FALSE(w.错误框3.isShown());
  EXPECT_TRUE(w.透明标签75.text().ends_with(Chinese("秒"))) << w.透明标签75.text();
}

TEST_F(LocalServiceFlowsTest, SomeoneElseIsNotFound) {
  Register(FacePicture(1), "user_1");
  ExpectRegistered();
  Search(FacePicture(3));
  EXPECT_EQ(w.透明标签46.text(), Chinese("失败，未找到此人"));
  EXPECT_EQ(ResultLabels(), std::vector<Text>(6, "-"));
  EXPECT_EQ(w.外形框3.fillColour(), ui::kGreen);
  EXPECT_FALSE(w.错误框3.isShown());
}

TEST_F(LocalServiceFlowsTest, SearchesTheServiceRefusesShowTheErrorArea) {
  Register(FacePicture(1), "user_1");  // into "test"
  ExpectRegistered();
  struct Case {
    const char* what;
    Bytes picture;
    int groupIndex;
    Text code;
    const char* descriptionUtf8;
  };
  const Case cases[] = {
      {"no face", FacelessPicture(), 0, "222202", "未检测到人脸"},
      {"not a picture", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}, 0, "222203", ""},
      {"too blurred", BlurredPicture(), 0, "223114", "脸部不清晰"},
      {"empty group", FacePicture(1), 3, "222207", ""},  // nobody registered as 明星
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Search(c.picture, c.groupIndex);
    ExpectSearchError(c.code, c.descriptionUtf8);
  }
  // A later success hides the error area again.
  Search(FacePicture(1), 1);
  EXPECT_FALSE(w.错误框3.isShown());
  EXPECT_EQ(w.透明标签51.text(), "user_1");
}

TEST_F(LocalServiceFlowsTest, RegistrationsTheServiceRefusesKeepThePicture) {
  Register(FacePicture(1), "user_1");
  ExpectRegistered();
  struct Case {
    const char* what;
    Bytes picture;
    Text userId;
    Text code;
    const char* descriptionUtf8;
  };
  const Case cases[] = {
      {"the same face again", FacePicture(1), "user_1", "223105", "该人脸已存在"},
      {"no face", FacelessPicture(), "user_2", "222202", "未检测到人脸"},
      {"user id of spaces, judged by the service", FacePicture(3), "   ", "222002", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Register(c.picture, c.userId);
    ExpectError(w.registrationErrorArea, c.code, c.descriptionUtf8);
    EXPECT_EQ(w.外形框5.fillColour(), ui::kRed);
    EXPECT_EQ(w.透明标签59.text(), Chinese("注册中,请稍等..."));
    EXPECT_EQ(w.透明标签61.text(), "-");
    EXPECT_EQ(w.图片框4.picture(), c.picture);
  }
}

// A window started before its service has no token: the service refuses
// its first request, and the window fetches a token and sends it again.
class WithoutTokenTest : protected WithLocalService, public AppFixture {
 protected:
  WithoutTokenTest() : AppFixture(baseAddress()) {}

  long TokenRequests() const {
    const auto lines = service.LogLines();
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.find("/oauth/2.0/token") != std::string::npos; });
  }
};

TEST_F(WithoutTokenTest, TheFirstRefusedRequestFetchesATokenAndIsSentAgain) {
  ASSERT_TRUE(service.started()) << service.startError();
  ASSERT_TRUE(app.faceClient().accessToken().empty());
  ChoosePicture(w.打开注册图, WritePicture("face.jpg", FacePicture(1)));
  w.编辑框2.SetText("user_1");
  w.注册人脸.Click();
  EXPECT_EQ(w.透明标签59.text(), Chinese("成功"));
  EXPECT_FALSE(w.错误框5.isShown());
  EXPECT_EQ(TokenRequests(), 1);

  ChoosePicture(w.打开识别图, WritePicture("face.jpg", FacePicture(1)));
  w.开始人脸识别.Click();
  EXPECT_EQ(w.透明标签51.text(), "user_1");
  EXPECT_FALSE(w.错误框3.isShown());
  EXPECT_EQ(TokenRequests(), 1);  // the token fetched then still serves
}

}  // namespace
}  // namespace vantorel
