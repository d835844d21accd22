/*
 * Builds every control of the camera page in the constructor's initializer list and keeps each as
 * a reference for CameraFlows to drive. The references are bound in declaration order, so `page`
 * comes first and the rest are added into it. Both group lists start from a default GroupChoices,
 * so they show only the built-in groups until their items are set again.
 */
#include "app/CameraPage.h"

#include "app/FaceGroups.h"
#include "app/PageLooks.h"

namespace vantorel {
namespace {

using looks::AddLabel;
using looks::Chinese;
using looks::kBlue;
using ui::Rect;

// The picture spans x 10 to 330, so the column starts 8 pixels to its right.
constexpr int kColumn = 338;  // the right-hand column of controls
// 338 + 147 = 485, the right edge that the lower controls share too.
constexpr int kColumnWidth = 147;
// Two half buttons sit side by side: the second starts at kColumn + 77, which leaves 7 pixels
// between them and ends at 485.
constexpr int kHalfButton = 70;
// Placed below the source state label, which ends at y 292.
constexpr int kSnapshotTop = 306;

}  // namespace

// The live picture on the left with the source's state under it, the source
// and identification controls in a column on the right, what can be done
// with a taken frame across the page below.
CameraPage::CameraPage(ui::TabContainer& tabs)
    : page(tabs.AddPage(Chinese("摄像头"))),

      picture(page.Add<ui::PictureBox>(Rect{10, 30, 320, 240}, ui::Border::Single)),
      sourceState(AddLabel(page, {10, 274, 320, 18}, "", kBlue)),

      cameraCaption(AddLabel(page, {kColumn, 30, kColumnWidth, 18}, "摄像头：", kBlue)),
      cameraChoice(page.Add<ui::ComboBox>(Rect{kColumn, 48, kColumnWidth, 22}, std::vector<Text>{})),
      addressCaption(AddLabel(page, {kColumn, 74, kColumnWidth, 18}, "或地址、视频文件：", kBlue)),
      addressBox(page.Add<ui::EditBox>(Rect{kColumn, 92, kColumnWidth, 22}, looks::kInputLine)),
      startButton(page.Add<ui::Button>(Rect{kColumn, 120, kHalfButton, 26}, Chinese("开始"))),
      stopButton(page.Add<ui::Button>(Rect{kColumn + 77, 120, kHalfButton, 26}, Chinese("停止"))),
      groupCaption(AddLabel(page, {kColumn, 152, kColumnWidth, 18}, "用户组：", kBlue)),
      groupChoice(page.Add<ui::ComboBox>(Rect{kColumn, 170, kColumnWidth, 22}, GroupChoices().SearchChoices())),
      identifyButton(page.Add<ui::Button>(Rect{kColumn, 198, kHalfButton, 26}, Chinese("识别"))),
      autoButton(page.Add<ui::Button>(Rect{kColumn + 77, 198, kHalfButton, 26}, Chinese("自动识别"))),

      statusLight(page.Add<ui::FilledShape>(Rect{kColumn + 2, 238, 14, 16}, ui::kWhite)),
      statusLabel(AddLabel(page, {kColumn + 22, 232, 125, 28}, "-", looks::kRedHei14)),
      faceCountLabel(AddLabel(page, {kColumn, 262, kColumnWidth, 18}, "", kBlue)),

      snapshotButton(page.Add<ui::Button>(Rect{10, kSnapshotTop, 100, 26}, Chinese("拍照"))),
      saveButton(page.Add<ui::Button>(Rect{118, kSnapshotTop, 100, 26}, Chinese("保存照片"))),
      userIdCaption(AddLabel(page, {10, kSnapshotTop + 38, 60, 18}, "用户ID：", kBlue)),
      userIdBox(page.Add<ui::EditBox>(Rect{72, kSnapshotTop + 36, 150, 22}, looks::kInputLine, looks::kUserIdMaxBytes)),
      registerGroupCaption(AddLabel(page, {232, kSnapshotTop + 38, 50, 18}, "用户组：", kBlue)),
      registerGroupChoice(page.Add<ui::ComboBox>(Rect{284, kSnapshotTop + 36, 130, 22},
                                                 GroupChoices().RegistrationChoices())),
      userInfoCaption(AddLabel(page, {10, kSnapshotTop + 68, 60, 18}, "用户信息：", kBlue)),
      userInfoBox(page.Add<ui::EditBox>(Rect{72, kSnapshotTop + 66, 342, 22}, looks::kInputLine)),
      registerButton(page.Add<ui::Button>(Rect{422, kSnapshotTop + 36, 63, 52}, Chinese("注册"))),
      snapshotState(AddLabel(page, {10, kSnapshotTop + 96, 475, 18}, "", kBlue)),
      problemLabel(AddLabel(page, {10, kSnapshotTop + 118, 475, 36}, "", looks::kRedHei14)) {}

}  // namespace vantorel
