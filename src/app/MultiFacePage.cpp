#include "app/MultiFacePage.h"

#include "app/FaceGroups.h"
#include "app/PageLooks.h"

namespace vantorel {
namespace {

using looks::AddLabel;
using looks::Chinese;
using looks::kBlue;
using ui::Rect;

constexpr int kListTop = 292;
// The widths of the list's columns but the last: the face, its age, its
// gender. The expression takes what the scroll bar leaves.
constexpr int kFaceColumn = 300;
constexpr int kAgeColumn = 48;
constexpr int kGenderColumn = 48;

// A heading starts where the list draws its column's text: past the
// list's left edge, its 2-pixel border and the 3 pixels the text is inset.
Rect HeadingPlace(int columnLeft, int width) { return {10 + 5 + columnLeft, kListTop - 18, width, 16}; }

}  // namespace

// The picture on the left, its controls in a column on the right, the list
// of faces across the page below. Places count from the tab container's
// corner, tab bar included.
MultiFacePage::MultiFacePage(ui::TabContainer& tabs)
    : page(tabs.AddPage(Chinese("多人识别"))),

      picture(page.Add<ui::PictureBox>(Rect{10, 30, 320, 240}, ui::Border::Single)),
      openButton(page.Add<ui::Button>(Rect{338, 30, 147, 26}, Chinese("打开图片"))),
      sizeCaption(AddLabel(page, {338, 62, 62, 18}, "图片大小：", kBlue)),
      sizeLabel(AddLabel(page, {400, 62, 85, 18}, "未选择！", kBlue)),
      groupCaption(AddLabel(page, {338, 88, 147, 18}, "用户组：", kBlue)),
      groupChoice(page.Add<ui::ComboBox>(Rect{338, 108, 147, 22}, GroupChoices().SearchChoices())),
      searchButton(page.Add<ui::Button>(Rect{338, 140, 147, 30}, Chinese("开始识别"))),

      statusLight(page.Add<ui::FilledShape>(Rect{340, 186, 14, 16}, ui::kWhite)),
      statusLabel(AddLabel(page, {360, 180, 125, 28}, "-", looks::kRedHei14)),
      elapsedLabel(AddLabel(page, {338, 214, 147, 18}, "", kBlue)),
      faceCountLabel(AddLabel(page, {338, 236, 147, 18}, "", kBlue)),
      faceHeading(AddLabel(page, HeadingPlace(0, kFaceColumn - 6), "人脸", kBlue)),
      ageHeading(AddLabel(page, HeadingPlace(kFaceColumn, kAgeColumn - 6), "年龄", kBlue)),
      genderHeading(AddLabel(page, HeadingPlace(kFaceColumn + kAgeColumn, kGenderColumn - 6), "性别", kBlue)),
      expressionHeading(AddLabel(page, HeadingPlace(kFaceColumn + kAgeColumn + kGenderColumn, 60), "表情", kBlue)),
      faceList(page.Add<ui::ListBox>(Rect{10, kListTop, 475, 464 - kListTop})),
      errorArea(AddErrorArea(page, {10, kListTop - 18, 475, 150})) {
  faceList.SetColumnWidths({kFaceColumn, kAgeColumn, kGenderColumn});
}

}  // namespace vantorel
