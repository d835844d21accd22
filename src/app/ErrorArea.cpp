/*
 * Builds the shared error area: a hidden group box holding three captions and three red-on-white
 * edit boxes for the code, description and message.
 */
#include "app/ErrorArea.h"

#include "app/PageLooks.h"

namespace vantorel {
namespace {

const ui::EditBoxLook kErrorLine{ui::Lines::Single, ui::Border::Single, ui::kRed, ui::kWhite};
const ui::EditBoxLook kErrorLines{ui::Lines::Multiple, ui::Border::Single, ui::kRed, ui::kWhite};

}  // namespace

ErrorArea AddErrorArea(ui::Container& page, ui::Rect place) {
  using looks::AddLabel;
  using looks::kBlue;
  // With the pages' width of 475 this is 386: the description at 81 ends at 467, and the message
  // at 80, one pixel wider, ends there too.
  const int textWidth = place.width - 89;
  // Created hidden, so a page shows no error box until something shows it.
  auto& box = page.Add<ui::GroupBox>(place, looks::Chinese("错误信息"), ui::Backdrop::Opaque, ui::Visibility::Hidden);
  return ErrorArea{
      box,
      AddLabel(box, {16, 26, 56, 16}, "错误代码：", kBlue),
      box.Add<ui::EditBox>(ui::Rect{83, 25, 100, 20}, kErrorLine),
      AddLabel(box, {16, 65, 56, 16}, "错误描述：", kBlue),
      box.Add<ui::EditBox>(ui::Rect{81, 55, textWidth, 33}, kErrorLines),
      AddLabel(box, {16, 109, 56, 16}, "错误信息：", kBlue),
      box.Add<ui::EditBox>(ui::Rect{80, 96, textWidth + 1, 48}, kErrorLines),
  };
}

}  // namespace vantorel
