/*
 * Lays out the compare page as two 234-pixel columns at x 10 and 251, both ending by 485, each
 * with its picture, open button and size label. Below them come a row for comparing, a row for
 * status, and the error area from y 318.
 */
#include "app/ComparePage.h"

#include "app/PageLooks.h"

namespace vantorel {
namespace {

using looks::AddLabel;
using looks::Chinese;
using looks::kBlue;
using ui::Rect;

// The score in Hei at size 30, for a label 38 pixels tall.
const ui::LabelLook kScoreLook{ui::kBlue, {ui::FontFace::Hei, 30}, ui::Alignment::Left};
// The verdict is smaller, in dark grey, beside the score.
const ui::LabelLook kVerdictLook{ui::kDarkGrey, {ui::FontFace::Hei, 19}, ui::Alignment::Left};

}  // namespace

// Two columns of one picture each, the outcome below them across the page.
// Places count from the tab container's corner, tab bar included.
ComparePage::ComparePage(ui::TabContainer& tabs)
    : page(tabs.AddPage(Chinese("人脸比对"))),

      firstPicture(page.Add<ui::PictureBox>(Rect{10, 30, 234, 180}, ui::Border::Single)),
      openFirstButton(page.Add<ui::Button>(Rect{10, 216, 100, 26}, Chinese("打开图片"))),
      firstSizeLabel(AddLabel(page, {116, 220, 128, 18}, "未选择！", kBlue)),
      secondPicture(page.Add<ui::PictureBox>(Rect{251, 30, 234, 180}, ui::Border::Single)),
      openSecondButton(page.Add<ui::Button>(Rect{251, 216, 100, 26}, Chinese("打开图片"))),
      secondSizeLabel(AddLabel(page, {357, 220, 128, 18}, "未选择！", kBlue)),

      compareButton(page.Add<ui::Button>(Rect{10, 252, 110, 30}, Chinese("开始比对"))),
      scoreCaption(AddLabel(page, {130, 258, 56, 18}, "相似度：", kBlue)),
      scoreLabel(AddLabel(page, {188, 248, 110, 38}, "-", kScoreLook)),
      verdictLabel(AddLabel(page, {300, 254, 185, 28}, "", kVerdictLook)),

      statusLight(page.Add<ui::FilledShape>(Rect{12, 297, 14, 16}, ui::kWhite)),
      statusLabel(AddLabel(page, {32, 290, 250, 28}, "-", looks::kRedHei14)),
      elapsedLabel(AddLabel(page, {300, 290, 185, 28}, "", kBlue)),
      errorArea(AddErrorArea(page, {10, 318, 475, 150})) {}

}  // namespace vantorel
