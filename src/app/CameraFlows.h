#pragma once
// What the "摄像头" page does. 开始 opens the chosen camera, or the typed
// address or file, and the picture follows the source; a few times a
// second the faces in it are found and framed. 识别 names the faces of the
// current picture; 自动识别 does so by itself while the picture changes.
// 拍照 holds a frame, which can be saved as a photo or registered. A source
// that fails or ends says why, and 开始 tries again.
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "app/CameraPage.h"
#include "app/FaceGroups.h"
#include "app/FaceTracks.h"
#include "app/FrameRequests.h"
#include "app/PictureChange.h"
#include "camera/VideoFeed.h"
#include "camera/VideoSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Ticker.h"

namespace vantorel {

class CameraFlows {
 public:
  // `groups` are the choices the page's group lists show, kept up to date
  // by the window.
  CameraFlows(CameraPage& page, FaceServiceClient& client, const GroupChoices& groups, ui::Dialogs& dialogs);
  // Stops the source.
  ~CameraFlows();
  CameraFlows(const CameraFlows&) = delete;
  CameraFlows& operator=(const CameraFlows&) = delete;

  // The event handlers.
  void OnPageShown();
  void OnStart();
  void OnStop();
  void OnIdentify();
  void OnAutoIdentify();
  void OnSnapshot();
  void OnSave();
  void OnRegister();

  // What the page does on each beat of its ticker: the newest frame shown,
  // the source's state, the answers that came, the next question asked.
  // Tests without a display call it themselves.
  void Tick();
  bool running() const { return feed_ != nullptr; }
  bool autoIdentifying() const { return autoIdentify_; }

 private:
  using Clock = std::chrono::steady_clock;

  void WireEvents();
  void ShowCameras();
  // The source the page names: the address box when it holds text, else
  // the chosen camera.
  std::optional<VideoSource> ChosenSource() const;
  void EndFeed();
  // The request thread and the ticker, made when first needed.
  void EnsureWorking();
  void ShowSourceState();
  void ShowFrame(VideoFrame frame);
  void ShowAnswer(const FrameAnswer& answer);
  void AskNext();
  void AskIdentify(const RgbImage& frame);
  void ShowProblem(const Text& problem);
  // The frame 识别, 保存 and 注册 work on: the one held, else the newest.
  const RgbImage* CurrentFrame() const;
  void ShowMessage(std::string_view utf8);

  CameraPage& page_;
  FaceServiceClient& client_;
  const GroupChoices& groups_;
  ui::Dialogs& dialogs_;
  std::vector<VideoSource> cameras_;

  std::unique_ptr<VideoFeed> feed_;
  std::unique_ptr<FrameRequests> requests_;
  std::unique_ptr<ui::Ticker> ticker_;
  std::optional<VideoFrame> latest_;
  std::optional<VideoFrame> held_;  // the frame 拍照 took
  FaceTracks tracks_;
  bool autoIdentify_ = false;
  PictureLikeness lastIdentified_;
  Clock::time_point lastDetect_{};
  Clock::time_point lastIdentify_{};
  std::optional<Clock::time_point> identifyPressed_;  // 识别 pressed, names not shown yet
  int framesThisSecond_ = 0;
  int framesLastSecond_ = 0;
  Clock::time_point secondStart_{};
};

}  // namespace vantorel
