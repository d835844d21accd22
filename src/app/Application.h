#pragma once
// The program: the face service client and the reply state that the flows
// share, the main window, and the handlers of its events. `main` owns one;
// tests build their own with scripted dialogs and no display.
#include <cstdint>
#include <memory>
#include <optional>

#include "app/CameraFlows.h"
#include "app/FaceGroups.h"
#include "app/LibraryPageFlows.h"
#include "app/MainWindow.h"
#include "app/ReplyState.h"
#include "face/FaceDetectReply.h"
#include "face/FaceSearchReply.h"
#include "face/FaceServiceClient.h"
#include "platform/ui/Dialogs.h"

namespace vantorel {

class Application {
 public:
  // Creates the shared objects (the client, then the reply state), then the
  // main window with its events wired. `serviceAddress` overrides the
  // service address built into the program.
  explicit Application(ui::Dialogs& dialogs, std::optional<Text> serviceAddress = std::nullopt);
  // Releases the shared objects: the client first, then the reply state.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Shows the main window, whose created event checks the service, and
  // handles events until the window is closed.
  void Run();

  MainWindow& window() { return window_; }
  CameraFlows& cameraFlows() { return *cameraFlows_; }
  ReplyState& replyState() { return *replyState_; }
  const FaceServiceClient& faceClient() const { return *faceClient_; }
  std::int32_t requestStartTicks() const { return requestStartTicks_; }

  // The event handlers.
  void OnMainWindowCreated();
  void OnOpenSearchPicture();
  void OnOpenRegistrationPicture();
  void OnStartSearch();
  void OnRegisterFace();
  // Any change to the registration page's inputs hides its error area, so
  // that no error stays over inputs the user has changed.
  void OnRegistrationInputChanged();
  void OnPageShown(int pageIndex);
  void OnOpenFirstComparePicture();
  void OnOpenSecondComparePicture();
  void OnStartCompare();
  void OnOpenMultiFacePicture();
  void OnStartMultiFaceSearch();

 private:
  void ReleaseSharedObjects();
  void WireEvents();

  // True when the service gave a token.
  bool CheckServiceAuthorization();
  // Lists the library's groups in the search and registration choices.
  void RefreshGroupChoices();
  void SetDialogStartFolder();
  // True when a picture was taken.
  bool OpenPicture(ui::Label& sizeLabel, ui::PictureBox& pictureBox);
  void ShowRegisteredFace(const Bytes& picture);
  void ResetResultLabels();
  void ShowMatch();
  void ShowElapsedTime();
  static Text SecondsText(double milliseconds);
  void ShowCompareOutcome(const Text& reply);
  // `detected`: what detect read of the same picture, empty when it failed.
  void ShowFoundFaces(const std::vector<FoundFace>& faces, const std::vector<DetectedFace>& detected);
  void ShowError(const ErrorArea& area);
  void ShowMessage(std::string_view utf8);

  ui::Dialogs& dialogs_;
  std::unique_ptr<FaceServiceClient> faceClient_;
  std::unique_ptr<ReplyState> replyState_;
  MainWindow window_;
  std::unique_ptr<LibraryPageFlows> libraryFlows_;
  GroupChoices groupChoices_;  // as the search and registration choices list them
  std::unique_ptr<CameraFlows> cameraFlows_;
  std::int32_t requestStartTicks_ = 0;
};

}  // namespace vantorel
