// Comparing the faces of the two pictures of the "人脸比对" page.
#include "app/Application.h"
#include "app/FaultReport.h"
#include "base/TextOps.h"
#include "face/FaceSearchReply.h"
#include "platform/codepage/CodePage.h"
#include "platform/shell/Shell.h"

namespace vantorel {

void Application::OnOpenFirstComparePicture() {
  // The returned flag is not needed here: OpenPicture fills the picture box and its size label
  // itself.
  OpenPicture(window_.comparePage.firstSizeLabel, window_.comparePage.firstPicture);
}

void Application::OnOpenSecondComparePicture() {
  OpenPicture(window_.comparePage.secondSizeLabel, window_.comparePage.secondPicture);
}

void Application::OnStartCompare() {
  ComparePage& page = window_.comparePage;
  // Both boxes must hold picture bytes before the service is asked.
  if (page.firstPicture.picture().empty() || page.secondPicture.picture().empty()) {
    ShowMessage("请选择两张图片！");
    return;
  }
  // Ticks are unsigned 32-bit, so the difference taken after the request stays right even if the
  // counter wraps in between.
  const std::uint32_t startTicks = shell::TickCount();
  page.statusLight.SetFillColour(ui::kWhite);
  page.statusLabel.SetText(FromUtf8("比对中,请稍等..."));
  // The previous outcome is cleared before the wait, so no old score stands beside the new waiting
  // text.
  page.scoreLabel.SetText("-");
  page.verdictLabel.SetText({});
  page.elapsedLabel.SetText({});
  ui::FlushDisplay();  // the request blocks the window: show the waiting state first

  const Text reply = faceClient_->MatchFaces(page.firstPicture.picture(), page.secondPicture.picture());
  ShowCompareOutcome(reply);
  page.elapsedLabel.SetText(SecondsText(shell::TickCount() - startTicks));
}

// A success without a score is the service's fault, told as a failure.
void Application::ShowCompareOutcome(const Text& reply) {
  ComparePage& page = window_.comparePage;
  // EvaluateReply fills the success flag, parsed document, error code and message of the reply
  // state that are read below.
  replyState_->EvaluateReply(reply);
  const std::optional<double> score =
      replyState_->replySucceeded == 1 ? ReadMatchScore(replyState_->replyDocument) : std::nullopt;
  if (!score) {
    const ReplyState& state = *replyState_;
    // A failed reply shows the service's code with its library description; a success without a
    // score shows only a message of its own.
    const ReplyError error = state.replySucceeded == 1
                                 ? ReplyError{{}, FromUtf8("人脸服务的应答中没有相似度"), {}}
                                 : ReplyError{state.errorCode, DescribeLibraryErrorCode(state.errorCode), state.errorMessage};
    ShowFailure(page.errorArea, error, *faceClient_);
    page.statusLight.SetFillColour(ui::kRed);
    page.statusLabel.SetText(FromUtf8("返回异常,请检查..."));
    return;
  }
  // An error area left by an earlier failure is hidden again.
  page.errorArea.box.Hide();
  page.statusLight.SetFillColour(ui::kGreen);
  page.statusLabel.SetText(FromUtf8("成功"));
  page.scoreLabel.SetText(NumberToText(*score));
  // A score equal to kSamePersonScore already counts as the same person.
  page.verdictLabel.SetText(FromUtf8(*score >= kSamePersonScore ? "同一个人" : "不是同一个人"));
}

}  // namespace vantorel
