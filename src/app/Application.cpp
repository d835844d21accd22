#include "app/Application.h"

#include "app/FaultReport.h"
#include "platform/codepage/CodePage.h"

namespace vantorel {

// The members are made in the order they are declared: the client with its
// session, then the reply state, then the window.
Application::Application(ui::Dialogs& dialogs, std::optional<Text> serviceAddress)
    : dialogs_(dialogs),
      faceClient_(std::make_unique<FaceServiceClient>(std::move(serviceAddress))),
      replyState_(std::make_unique<ReplyState>()),
      window_(dialogs),
      libraryFlows_(std::make_unique<LibraryPageFlows>(window_.libraryBrowser, *faceClient_, dialogs)),
      cameraFlows_(std::make_unique<CameraFlows>(window_.cameraPage, *faceClient_, groupChoices_, dialogs)) {
  WireEvents();
}

Application::~Application() { ReleaseSharedObjects(); }

void Application::ReleaseSharedObjects() {
  cameraFlows_.reset();  // it stops the camera, then its requests
  libraryFlows_.reset();  // it talks through the client
  faceClient_.reset();
  if (replyState_) replyState_->Release();
  replyState_.reset();
}

void Application::WireEvents() {
  window_.window.OnCreated([this] { OnMainWindowCreated(); });
  window_.打开识别图.OnClicked([this] { OnOpenSearchPicture(); });
  window_.打开注册图.OnClicked([this] { OnOpenRegistrationPicture(); });
  window_.开始人脸识别.OnClicked([this] { OnStartSearch(); });
  window_.注册人脸.OnClicked([this] { OnRegisterFace(); });
  window_.编辑框2.OnChanged([this] { OnRegistrationInputChanged(); });
  window_.编辑框4.OnChanged([this] { OnRegistrationInputChanged(); });
  window_.组合框1.OnChanged([this] { OnRegistrationInputChanged(); });
  window_.高级选择夹1.OnPageShown([this](int pageIndex) { OnPageShown(pageIndex); });
  window_.comparePage.openFirstButton.OnClicked([this] { OnOpenFirstComparePicture(); });
  window_.comparePage.openSecondButton.OnClicked([this] { OnOpenSecondComparePicture(); });
  window_.comparePage.compareButton.OnClicked([this] { OnStartCompare(); });
  window_.multiFacePage.openButton.OnClicked([this] { OnOpenMultiFacePicture(); });
  window_.multiFacePage.searchButton.OnClicked([this] { OnStartMultiFaceSearch(); });
}

// Each page that lists groups lists them afresh each time it is shown.
void Application::OnPageShown(int pageIndex) {
  const Fl_Widget* page = window_.高级选择夹1.child(pageIndex);
  if (page == &window_.libraryBrowser.page) libraryFlows_->OnPageShown();
  if (page == &window_.cameraPage.page) cameraFlows_->OnPageShown();
  if (page == &window_.searchPage || page == &window_.libraryPage || page == &window_.multiFacePage.page ||
      page == &window_.cameraPage.page)
    RefreshGroupChoices();
}

void Application::Run() {
  window_.window.Show();
  window_.window.RunMessageLoop();
}

// The search page shows first: its choice lists the library's groups from
// the start. A service that gave no token is not asked again.
void Application::OnMainWindowCreated() {
  if (CheckServiceAuthorization()) RefreshGroupChoices();
  SetDialogStartFolder();
}

// The token is asked for once; after a refusal the program stays usable and
// later replies show their own errors.
bool Application::CheckServiceAuthorization() {
  const Text result = faceClient_->AcquireToken();
  ui::Window& window = window_.window;
  if (result == "1") {
    window.SetCaption(window.caption() + FromUtf8("---服务器验证成功"));
    return true;
  }
  window.SetCaption(window.caption() + FromUtf8("---服务器验证失败"));
  // The message box names no cause; the page the user sees does, before it opens.
  ShowFailure(window_.searchErrorArea, {}, *faceClient_);
  ShowMessage("服务器授权失败！请检查API KEY");
  return false;
}

void Application::ShowMessage(std::string_view utf8) { dialogs_.ShowMessage(FromUtf8(utf8)); }

}  // namespace vantorel
