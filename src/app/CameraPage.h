#pragma once
// The window's page "摄像头": a live picture from a camera, a network
// camera's address or a video file, every face in it framed, the faces
// identified on 识别 (or by themselves with 自动识别), and a frame taken
// with 拍照 saved as a photo or registered in the library.
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/FilledShape.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TabContainer.h"

namespace vantorel {

class CameraPage {
 public:
  // Adds the page after the pages `tabs` holds already.
  explicit CameraPage(ui::TabContainer& tabs);
  CameraPage(const CameraPage&) = delete;
  CameraPage& operator=(const CameraPage&) = delete;

  ui::TabPage& page;

  ui::PictureBox& picture;
  ui::Label& sourceState;  // what the source is doing, or why it stopped

  ui::Label& cameraCaption;
  ui::ComboBox& cameraChoice;  // the cameras found; "未找到摄像头" when none
  ui::Label& addressCaption;
  ui::EditBox& addressBox;  // rtsp://, http(s):// or a video file; used when not empty
  ui::Button& startButton;
  ui::Button& stopButton;
  ui::Label& groupCaption;
  ui::ComboBox& groupChoice;  // as the search page's: "全部", then each group
  ui::Button& identifyButton;
  ui::Button& autoButton;  // "自动识别", "停止自动识别" while it runs

  ui::FilledShape& statusLight;
  ui::Label& statusLabel;
  ui::Label& faceCountLabel;

  // The taken frame and what can be done with it.
  ui::Button& snapshotButton;  // "拍照", "继续预览" while a frame is held
  ui::Button& saveButton;
  ui::Label& userIdCaption;
  ui::EditBox& userIdBox;
  ui::Label& registerGroupCaption;
  ui::ComboBox& registerGroupChoice;  // as the registration page's
  ui::Label& userInfoCaption;
  ui::EditBox& userInfoBox;
  ui::Button& registerButton;
  ui::Label& snapshotState;  // where the photo went, or who was registered
  // The code and message of the last request that failed. The page keeps
  // no error area: it would cover the inputs a failed registration needs.
  ui::Label& problemLabel;
};

}  // namespace vantorel
