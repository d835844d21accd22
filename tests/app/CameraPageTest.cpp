// The "摄像头" page against the real local service and real GStreamer
// sources: a clip of two people, one of them registered, played from a file
// and from an RTSP server on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "LocalService.h"
#include "base/FileReading.h"
#include "face/FaceLibraryClient.h"
#include "tests/camera/RtspTestServer.h"
#include "tests/camera/VideoClips.h"
#include "tests/support/TestPictures.h"

namespace vantorel {
namespace {

using namespace std::chrono_literals;

class CameraPageTest : public LocalServiceAppFixture {
 protected:
  CameraPage& page = w.cameraPage;

  void SetUp() override {
    LocalServiceAppFixture::SetUp();
    if (HasFatalFailure()) return;
    // The larger face, on the left, is nobody registered; the right one is dave.
    const Bytes picture = test::TwoFacesPicture(0, 3, 70);
    ASSERT_FALSE(picture.empty());
    Register(test::FacePicture(3), "dave");
    ASSERT_EQ(w.透明标签59.text(), Chinese("成功"));
    // Long enough for every flow to end before the clip does, also under the sanitizers.
    clip = std::filesystem::path(home.path()) / "two-people.avi";
    ASSERT_EQ(test::MakeClip(clip, {{WritePicture("two.jpg", picture), 300}}, {640, 480, 10}), "");
  }

  // Runs the page's beat until `done` holds; false when it did not within `limit`.
  bool TickUntil(const std::function<bool()>& done, std::chrono::seconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      app.cameraFlows().Tick();
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  void StartWith(const std::string& address) {
    page.addressBox.SetText(FromUtf8(address));
    page.startButton.Click();
  }

  bool Shows(std::string_view prefixUtf8) const {
    return page.sourceState.text().rfind(Chinese(prefixUtf8), 0) == 0;
  }

  std::vector<ui::Colour> MarkColours() const {
    std::vector<ui::Colour> colours;
    for (const auto& mark : page.picture.marks()) colours.push_back(mark.colour);
    return colours;
  }

  test::TemporaryDirectory home;
  // No folder names of the user's own: the desktop is $HOME/Desktop.
  test::ScopedEnvironment homeHere{"HOME", home.path()};
  test::ScopedEnvironment noUserDirs{"XDG_CONFIG_HOME", home.path() + "/.config"};
  std::filesystem::path clip;
};

TEST_F(CameraPageTest, TheClipPlaysItsFacesAreFramedAndIdentifyNamesOnlyTheRegisteredOne) {
  StartWith(clip.string());
  ASSERT_TRUE(TickUntil([&] { return page.picture.shownImage() && page.picture.marks().size() == 2; }))
      << ToUtf8(page.sourceState.text()) << ToUtf8(page.problemLabel.text());
  // Found, not looked for yet.
  EXPECT_EQ(page.picture.marks()[0].caption, "");

  page.identifyButton.Click();
  ASSERT_TRUE(TickUntil([&] { return page.statusLabel.text().rfind(Chinese("成功 "), 0) == 0; }))
      << ToUtf8(page.problemLabel.text());
  EXPECT_EQ(page.statusLabel.text().substr(page.statusLabel.text().size() - Chinese("秒").size()), Chinese("秒"));
  ExpectOnlyTheRightFaceNamed(page.picture.marks(), "dave");
  EXPECT_EQ(page.faceCountLabel.text(), Chinese("人脸2张，认出1张"));
  // The names stay with their faces while detection goes on.
  TickUntil([] { return false; }, 1s);
  ExpectOnlyTheRightFaceNamed(page.picture.marks(), "dave");

  page.stopButton.Click();
  EXPECT_FALSE(app.cameraFlows().running());
  EXPECT_TRUE(Shows("已停止"));
  EXPECT_TRUE(page.picture.marks().empty());
  EXPECT_TRUE(page.picture.shownImage());  // the last frame stays
}

TEST_F(CameraPageTest, AClipThatEndsSaysSoAndItsLastBoxesFrameNobody) {
  const std::filesystem::path second = std::filesystem::path(home.path()) / "one-second.avi";
  ASSERT_EQ(test::MakeClip(second, {{WritePicture("one.jpg", test::FacePicture(3)), 10}}, {320, 240, 10}), "");
  StartWith(second.string());
  EXPECT_TRUE(TickUntil([&] { return !app.cameraFlows().running(); }));
  EXPECT_TRUE(Shows("视频源已结束")) << ToUtf8(page.sourceState.text());
  // Boxes still under way when it ended come and frame nobody.
  TickUntil([] { return false; }, 1s);
  EXPECT_TRUE(page.picture.marks().empty());
  EXPECT_TRUE(page.picture.shownImage());  // the last frame stays
}

TEST_F(CameraPageTest, AutoIdentifyNamesTheFacesWithoutAPress) {
  StartWith(clip.string());
  page.autoButton.Click();
  EXPECT_EQ(page.autoButton.caption(), Chinese("停止自动"));
  ASSERT_TRUE(TickUntil([&] {
    const auto colours = MarkColours();
    return std::count(colours.begin(), colours.end(), ui::kGreen) == 1;
  })) << ToUtf8(page.problemLabel.text());
  page.autoButton.Click();
  EXPECT_EQ(page.autoButton.caption(), Chinese("自动识别"));
  page.stopButton.Click();
  EXPECT_FALSE(app.cameraFlows().running());
  EXPECT_TRUE(Shows("已停止"));
}

TEST_F(CameraPageTest, AHeldFrameIsSavedOnTheDesktopAndItsLargestFaceRegistered) {
  StartWith(clip.string());
  ASSERT_TRUE(TickUntil([&] { return page.picture.shownImage() != nullptr; }));
  page.snapshotButton.Click();
  EXPECT_EQ(page.snapshotButton.caption(), Chinese("继续预览"));

  page.saveButton.Click();
  page.saveButton.Click();  // a second photo in the same second gets a name of its own
  std::vector<std::filesystem::path> photos;
  for (const auto& entry : std::filesystem::directory_iterator(home.path() + "/Desktop")) photos.push_back(entry.path());
  ASSERT_EQ(photos.size(), 2u) << ToUtf8(page.problemLabel.text());
  for (const auto& photo : photos) {
    EXPECT_EQ(photo.filename().string().rfind("照片_", 0), 0u) << photo;
    const auto decoded = DecodePicture(ReadWholeFileBytes(photo).value_or(Bytes{}));
    ASSERT_TRUE(decoded) << photo;
    EXPECT_EQ(decoded->width, 640);
  }

  page.userIdBox.SetText("erin");
  page.registerGroupChoice.Select(0);  // test
  page.registerButton.Click();
  EXPECT_EQ(page.statusLabel.text(), Chinese("成功")) << ToUtf8(page.problemLabel.text());
  EXPECT_EQ(page.snapshotState.text(), Chinese("已注册：erin（test）"));
  ASSERT_EQ(page.picture.marks().size(), 1u);
  EXPECT_LT(page.picture.marks()[0].area.x, 320);  // the larger face, on the left

  // The same person, searched on page 1, is erin now.
  Search(test::FacePicture(0));
  EXPECT_EQ(w.透明标签46.text(), Chinese("成功，匹配到以下人员"));
  EXPECT_EQ(w.透明标签51.text(), "erin");
}

TEST_F(CameraPageTest, WithoutACameraOrASourceThePageSaysSoAndTheRestWorks) {
  ASSERT_EQ(w.高级选择夹1.child(5), &page.page);
  EXPECT_STREQ(page.page.label(), "摄像头");
  app.OnPageShown(5);
  // This machine has no camera.
  ASSERT_EQ(page.cameraChoice.items().size(), 1u);
  EXPECT_EQ(page.cameraChoice.items()[0], Chinese("未找到摄像头"));
  EXPECT_TRUE(Shows("未找到摄像头"));

  page.startButton.Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], Chinese("未找到摄像头，请填写视频地址或文件！"));
  page.identifyButton.Click();
  page.snapshotButton.Click();
  page.registerButton.Click();
  EXPECT_EQ(dialogs.messages.size(), 4u);

  StartWith((std::filesystem::path(home.path()) / "no-such-clip.avi").string());
  EXPECT_TRUE(TickUntil([&] { return !app.cameraFlows().running(); }));
  EXPECT_TRUE(Shows("无法打开视频源：")) << ToUtf8(page.sourceState.text());
  // The rest of the window works: page 1 still searches.
  Search(test::FacePicture(3));
  EXPECT_EQ(w.透明标签51.text(), "dave");
}

TEST_F(CameraPageTest, AStreamThatDiesSaysSoAndStartTriesAgain) {
  std::filesystem::path longClip = std::filesystem::path(home.path()) / "long.avi";
  ASSERT_EQ(test::MakeClip(longClip, {{WritePicture("one.jpg", test::FacePicture(3)), 300}}, {320, 240, 10}), "");
  auto server = std::make_unique<test::RtspTestServer>(longClip);
  ASSERT_NE(server->port(), 0);
  StartWith(server->address());
  ASSERT_TRUE(TickUntil([&] { return Shows("播放中"); })) << ToUtf8(page.sourceState.text());

  server->Shutdown();
  ASSERT_TRUE(TickUntil([&] { return !app.cameraFlows().running(); }, 30s));
  EXPECT_TRUE(Shows("无法打开视频源：") || Shows("视频源已结束")) << ToUtf8(page.sourceState.text());

  page.startButton.Click();  // nothing listens: the reason again, no hang
  EXPECT_TRUE(TickUntil([&] { return !app.cameraFlows().running(); }, 30s));
  EXPECT_TRUE(Shows("无法打开视频源：")) << ToUtf8(page.sourceState.text());

  server = std::make_unique<test::RtspTestServer>(longClip);  // back, on a new port
  StartWith(server->address());
  EXPECT_TRUE(TickUntil([&] { return Shows("播放中") && page.picture.marks().size() == 1; }))
      << ToUtf8(page.sourceState.text());
}

}  // namespace
}  // namespace vantorel
