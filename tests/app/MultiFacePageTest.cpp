// The "多人识别" page against the real local service: every face of a
// picture of two people framed and listed, named only when recognised.
#include <gtest/gtest.h>

#include "LocalService.h"
#include "tests/support/TestPictures.h"

namespace vantorel {
namespace {

using test::FacePicture;

class MultiFacePageTest : public LocalServiceAppFixture {
 protected:
  MultiFacePage& page = w.multiFacePage;

  void SearchEveryFace(const Bytes& picture) {
    ChoosePicture(page.openButton, WritePicture("group.jpg", picture));
    page.groupChoice.Select(0);  // every group
    page.searchButton.Click();
  }
};

TEST_F(MultiFacePageTest, EveryFaceIsFramedAndOnlyTheRegisteredOneNamed) {
  Register(FacePicture(3), "dave", 0, Chinese("前台\r\n张三"));
  const Bytes picture = test::TwoFacesPicture(0, 3, 70);
  ASSERT_FALSE(picture.empty());
  SearchEveryFace(picture);

  EXPECT_EQ(page.statusLight.fillColour(), ui::kGreen);
  EXPECT_EQ(page.statusLabel.text(), Chinese("成功"));
  EXPECT_FALSE(page.errorArea.box.isShown());
  const auto& marks = page.picture.marks();
  ASSERT_EQ(marks.size(), 2u);
  // The larger face, on the left, is nobody registered.
  EXPECT_EQ(marks[0].colour, ui::kRed);
  EXPECT_EQ(marks[0].caption, Chinese("未知"));
  EXPECT_EQ(marks[1].colour, ui::kGreen);
  EXPECT_EQ(marks[1].caption.substr(0, 5), "dave ");
  EXPECT_LT(marks[0].area.x, marks[1].area.x);
  ASSERT_EQ(page.faceList.items().size(), 2u);
  EXPECT_EQ(page.faceList.items()[0], Chinese("1. 未知"));
  const Text named = Chinese("2. dave（前台 张三） ");  // one line
  EXPECT_EQ(page.faceList.items()[1].substr(0, named.size()), named) << page.faceList.items()[1];
  EXPECT_EQ(page.faceCountLabel.text(), Chinese("人脸2张，认出1张"));
  EXPECT_TRUE(page.elapsedLabel.text().ends_with(Chinese("秒")));
}

TEST_F(MultiFacePageTest, APictureWithoutFacesShowsTheErrorAndNoFrames) {
  Register(FacePicture(3), "dave");
  SearchEveryFace(test::MakeGradientJpeg(320, 240));
  EXPECT_TRUE(page.errorArea.box.isShown());
  EXPECT_EQ(page.errorArea.code.text(), "222202");
  EXPECT_EQ(page.statusLight.fillColour(), ui::kRed);
  EXPECT_TRUE(page.picture.marks().empty());
  EXPECT_TRUE(page.faceList.items().empty());
}

TEST_F(MultiFacePageTest, NothingIsSentWithoutAPicture) {
  page.searchButton.Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], Chinese("请选择需要识别的图片！"));
  EXPECT_EQ(page.statusLabel.text(), "-");
}

}  // namespace
}  // namespace vantorel
