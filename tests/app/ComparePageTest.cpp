// The "人脸比对" page: two pictures compared through the real local service,
// and a reply that is no answer through a scripted one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "LocalService.h"
#include "base/TextOps.h"
#include "tests/support/TestPictures.h"

namespace vantorel {
namespace {

using test::AlteredFacePicture;
using test::FacePicture;

// CompareSteps adds the compare-page steps on top of whichever fixture it is given, so the same
// Compare helper drives both the real local service (ComparePageTest) and the scripted one
// (ScriptedComparePageTest).
template <class Fixture>
class CompareSteps : public Fixture {
 protected:
  // Bound once, when the fixture is built, to the fixture's compare page; every check in this file
  // reads that page's labels through this reference.
  ComparePage& page = this->w.comparePage;

  // Writes each picture to its own file and chooses the first, then the second, through their open
  // buttons before clicking compare; the checks after a call read the page just as that click left
  // it.
  void Compare(const Bytes& first, const Bytes& second) {
    this->ChoosePicture(page.openFirstButton, this->WritePicture("first.jpg", first));
    this->ChoosePicture(page.openSecondButton, this->WritePicture("second.jpg", second));
    page.compareButton.Click();
  }
};

using ComparePageTest = CompareSteps<LocalServiceAppFixture>;

TEST_F(ComparePageTest, TheSamePersonAndTwoStrangersAreToldApart) {
  // A mirrored and darkened copy of the same face must still score at least 80; strtod reads only
  // the leading number of the score label, so trailing text after the number does not fail the
  // check.
  Compare(FacePicture(2), AlteredFacePicture(2, "-flop -modulate 90"));
  EXPECT_EQ(page.verdictLabel.text(), Chinese("同一个人"));
  EXPECT_GE(std::strtod(page.scoreLabel.text().c_str(), nullptr), 80) << page.scoreLabel.text();
  EXPECT_EQ(page.statusLight.fillColour(), ui::kGreen);
  EXPECT_EQ(page.statusLabel.text(), Chinese("成功"));
  EXPECT_FALSE(page.errorArea.box.isShown());
  EXPECT_TRUE(page.elapsedLabel.text().ends_with(Chinese("秒"))) << page.elapsedLabel.text();
  EXPECT_NE(page.firstSizeLabel.text(), Chinese("未选择！"));

  // A second compare on the same page, this time of two different people, shows that each click
  // rewrites the verdict and the score rather than keeping the first result.
  Compare(FacePicture(2), FacePicture(3));
  EXPECT_EQ(page.verdictLabel.text(), Chinese("不是同一个人"));
  EXPECT_LT(std::strtod(page.scoreLabel.text().c_str(), nullptr), 80) << page.scoreLabel.text();
  EXPECT_EQ(page.statusLight.fillColour(), ui::kGreen);
}

TEST_F(ComparePageTest, APictureWithoutAFaceShowsTheErrorAndClearsTheVerdict) {
  // A first, successful compare puts a verdict on the page, so the failing compare after it can be
  // seen clearing that verdict and resetting the score to "-".
  Compare(FacePicture(2), FacePicture(2));
  ASSERT_EQ(page.verdictLabel.text(), Chinese("同一个人"));
  Compare(FacePicture(2), test::MakeGradientJpeg(320, 240));
  EXPECT_TRUE(page.errorArea.box.isShown());
  EXPECT_EQ(page.errorArea.code.text(), "222202");
  EXPECT_EQ(page.errorArea.description.text(), Chinese("未检测到人脸"));
  EXPECT_NE(page.errorArea.message.text().find("second picture"), Text::npos) << page.errorArea.message.text();
  EXPECT_EQ(page.statusLight.fillColour(), ui::kRed);
  EXPECT_EQ(page.scoreLabel.text(), "-");
  EXPECT_EQ(page.verdictLabel.text(), "");
}

// Only the first picture is chosen, so the click stops at a message box, and the status label
// keeps its initial "-".
TEST_F(ComparePageTest, BothPicturesAreNeededBeforeAnythingIsSent) {
  ChoosePicture(page.openFirstButton, WritePicture("first.jpg", FacePicture(2)));
  page.compareButton.Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], Chinese("请选择两张图片！"));
  EXPECT_EQ(page.statusLabel.text(), "-");
}

using ScriptedComparePageTest = CompareSteps<ScriptedAppFixture>;

TEST_F(ScriptedComparePageTest, ASuccessWithoutAScoreIsShownAsAFailure) {
  // The scripted envelope reports success but its result holds no score; the page must still treat
  // this as a failure.
  server.SetJsonReply("/rest/2.0/face/v3/match", R"({"error_code":0,"error_msg":"SUCCESS","result":{}})");
  Compare(FacePicture(2), FacePicture(3));
  EXPECT_TRUE(page.errorArea.box.isShown());
  EXPECT_EQ(page.errorArea.description.text(), Chinese("人脸服务的应答中没有相似度"));
  EXPECT_EQ(page.statusLight.fillColour(), ui::kRed);
  EXPECT_EQ(page.verdictLabel.text(), "");
}

}  // namespace
}  // namespace vantorel
