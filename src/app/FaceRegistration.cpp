// Registering the face in the picture of page 2 in the face library.
#include <cmath>

#include "app/Application.h"
#include "app/FaceGroups.h"
#include "base/TextOps.h"
#include "platform/codepage/CodePage.h"

namespace vantorel {

// Only emptiness of the user id is checked; the service judges its characters.
void Application::OnRegisterFace() {
  MainWindow& w = window_;
  if (w.图片框4.picture().empty()) {
    ShowMessage("无图片！");
    return;
  }
  if (w.编辑框2.text().empty()) {
    ShowMessage("用户ID必须要填，且为引文数字");
    return;
  }
  const Text groupId = groupChoices_.GroupIdAt(w.组合框1.selectedIndex());
  w.外形框5.SetFillColour(ui::kWhite);
  w.透明标签59.SetText(FromUtf8("注册中,请稍等..."));
  w.透明标签61.SetText("-");
  w.registeredPicture.SetPicture({});
  w.faceCountLabel.SetText({});
  ui::FlushDisplay();  // the request blocks the window: show the waiting state first

  const Text reply = faceClient_->RegisterFace(w.图片框4.picture(), w.编辑框2.text(), groupId, w.编辑框4.text());
  replyState_->EvaluateReply(reply);
  if (replyState_->replySucceeded != 1) {
    ShowError(w.registrationErrorArea);
    w.外形框5.SetFillColour(ui::kRed);
    return;
  }
  w.错误框5.Hide();
  w.外形框5.SetFillColour(ui::kGreen);
  w.透明标签59.SetText(FromUtf8("成功"));
  const Bytes registered = w.图片框4.picture();
  w.图片框4.SetPicture({});
  replyState_->replyDocument.Parse(reply);
  w.透明标签61.SetText(replyState_->replyDocument.GetText("result.face_token"));
  ShowRegisteredFace(registered);
}

void Application::OnRegistrationInputChanged() { window_.错误框5.Hide(); }

// The service registers one face of the picture, the largest; its place
// and the number of faces come with the reply.
void Application::ShowRegisteredFace(const Bytes& picture) {
  MainWindow& w = window_;
  const JsonDocument& reply = replyState_->replyDocument;
  w.registeredPicture.SetPicture(picture);
  if (reply.GetType("result.location") == JsonValueType::Object) {
    const auto at = [&reply](const char* member) {
      return static_cast<int>(std::lround(reply.GetNumber(Text("result.location.") + member)));
    };
    w.registeredPicture.MarkArea(ui::Rect{at("left"), at("top"), at("width"), at("height")});
  }
  const int faces = TextToInteger(reply.GetJson("result.face_num"));
  if (faces > 1)
    w.faceCountLabel.SetText(FromUtf8("图片中有") + NumberToText(faces) + FromUtf8("张人脸，已注册红框中的一张"));
}

}  // namespace vantorel
