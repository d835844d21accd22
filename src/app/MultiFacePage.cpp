#include "app/MultiFacePage.h"

#include "app/FaceGroups.h"
#include "app/PageLooks.h"

namespace vantorel {
namespace {

using looks::AddLabel;
using looks::Chinese;
using looks::kBlue;
using ui::Rect;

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
      faceList(page.Add<ui::ListBox>(Rect{10, 278, 475, 186})),
      errorArea(AddErrorArea(page, {10, 278, 475, 150})) {}

}  // namespace vantorel
