#include "app/LibraryPage.h"

#include "app/PageLooks.h"

namespace vantorel {
namespace {

using looks::AddLabel;
using looks::Chinese;
using looks::kBlue;
using ui::Rect;

// What the service accepts: group ids of up to 48 letters, user information of up to 256 bytes.
constexpr int kGroupIdMaxBytes = 48;

}  // namespace

// Three columns: groups, users, and the chosen user's details with the
// status and error area below them. Places count from the tab container's
// corner, tab bar included.
LibraryPage::LibraryPage(ui::TabContainer& tabs)
    : page(tabs.AddPage(Chinese("人脸库"))),

      groupCaption(AddLabel(page, {8, 26, 120, 18}, "用户组：", kBlue)),
      groupList(page.Add<ui::ListBox>(Rect{8, 46, 120, 326})),
      newGroupBox(page.Add<ui::EditBox>(Rect{8, 378, 120, 20}, looks::kInputLine, kGroupIdMaxBytes)),
      addGroupButton(page.Add<ui::Button>(Rect{8, 402, 120, 26}, Chinese("添加用户组"))),
      deleteGroupButton(page.Add<ui::Button>(Rect{8, 434, 120, 26}, Chinese("删除用户组"))),

      userCaption(AddLabel(page, {136, 26, 120, 18}, "用户：", kBlue)),
      userList(page.Add<ui::ListBox>(Rect{136, 46, 120, 414})),

      infoCaption(AddLabel(page, {264, 26, 120, 18}, "用户信息：", kBlue)),
      infoBox(page.Add<ui::EditBox>(Rect{264, 46, 224, 44}, looks::kInputLines)),
      updateInfoButton(page.Add<ui::Button>(Rect{264, 94, 108, 24}, Chinese("修改信息"))),
      deleteUserButton(page.Add<ui::Button>(Rect{380, 94, 108, 24}, Chinese("删除用户"))),

      faceCaption(AddLabel(page, {264, 124, 120, 18}, "人脸：", kBlue)),
      // Wide enough for a time to the second.
      faceList(page.Add<ui::ListBox>(Rect{264, 144, 128, 104})),
      facePicture(page.Add<ui::PictureBox>(Rect{396, 144, 92, 104}, ui::Border::Single)),
      deleteFaceButton(page.Add<ui::Button>(Rect{264, 252, 108, 24}, Chinese("删除人脸"))),

      statusLight(page.Add<ui::FilledShape>(Rect{266, 289, 14, 16}, ui::kWhite)),
      statusLabel(AddLabel(page, {286, 281, 202, 32}, "-", looks::kRedHei14)),
      errorArea(AddErrorArea(page, {264, 314, 224, 150})) {}

}  // namespace vantorel
