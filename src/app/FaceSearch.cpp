// Searching the face library for the person in the picture of page 1.
#include "app/Application.h"
#include "app/FaceGroups.h"
#include "app/FaultReport.h"
#include "app/GroupSearch.h"
#include "base/TextOps.h"
#include "face/FaceSearchReply.h"
#include "platform/codepage/CodePage.h"
#include "platform/shell/Shell.h"

namespace vantorel {
void Application::OnStartSearch() {
  MainWindow& w = window_;
  // The clock starts before the picture check, so it also starts when the search is refused;
  // ShowElapsedTime measures from this reading.
  requestStartTicks_ = static_cast<std::int32_t>(shell::TickCount());
  if (w.图片框3.picture().empty()) {
    ShowMessage("请选择需要识别的图片！");
    return;
  }
  // The lists are read before the waiting state is shown. An unchosen entry gives one empty list,
  // and its refusal shows in the error area below.
  const std::vector<Text> groupLists = groupChoices_.SearchedGroupListsAt(w.组合框2.selectedIndex());
  w.透明标签46.SetText(FromUtf8("识别中,请稍等..."));
  ResetResultLabels();
  w.外形框3.SetFillColour(ui::kWhite);
  ui::FlushDisplay();  // the request blocks the window: show the waiting state first

  // SearchGroupLists gives the best-scoring successful reply, or the first reply when every list
  // failed, so the checks below treat it as the reply to a single request.
  const Text reply = SearchGroupLists(*faceClient_, w.图片框3.picture(), groupLists);
  replyState_->EvaluateReply(reply);
  if (replyState_->replySucceeded != 1) {
    ShowError(w.searchErrorArea);
    w.外形框3.SetFillColour(ui::kRed);
    w.透明标签46.SetText(FromUtf8("返回异常,请检查..."));
    ShowElapsedTime();
    return;
  }
  w.错误框3.Hide();
  w.外形框3.SetFillColour(ui::kGreen);
  replyState_->replyDocument.Parse(reply);
  // Only the top user's score is judged here, converted from its text to an integer before the
  // threshold check.
  const int score = TextToInteger(replyState_->replyDocument.GetText("result['user_list'][0]['score']"));
  // Below kSamePersonScore the result is treated as nobody, and the labels go back to the dashes
  // set before the request.
  if (score < kSamePersonScore) {
    w.透明标签46.SetText(FromUtf8("失败，未找到此人"));
    ResetResultLabels();
  } else {
    ShowMatch();
  }
  ShowElapsedTime();
}

void Application::ShowMatch() {
  MainWindow& w = window_;
  JsonDocument& reply = replyState_->replyDocument;
  w.透明标签46.SetText(FromUtf8("成功，匹配到以下人员"));
  w.透明标签52.SetText(reply.GetText("result.face_token"));
  w.透明标签50.SetText(reply.GetText("result['user_list'][0]['group_id']"));
  // The person type label changes only for a fixed group; a group known only to the library keeps
  // the dash set by ResetResultLabels.
  if (auto personType = GroupName(w.透明标签50.text())) w.透明标签56.SetText(*personType);
  w.透明标签51.SetText(reply.GetText("result['user_list'][0]['user_id']"));
  w.透明标签54.SetText(reply.GetText("result['user_list'][0]['user_info']"));
  w.透明标签47.SetText(reply.GetText("result['user_list'][0]['score']"));
  // The labels hold copies of every field needed, so the parsed reply is cleared.
  reply.Clear();
}

void Application::ResetResultLabels() {
  MainWindow& w = window_;
  for (ui::Label* label : {&w.透明标签52, &w.透明标签50, &w.透明标签51, &w.透明标签54, &w.透明标签47, &w.透明标签56})
    label->SetText("-");
}

// The tick count wraps every 49.7 days; the difference of the two 32-bit
// readings is right across a wrap, where a difference of signed values is not.
void Application::ShowElapsedTime() {
  // Example: the start was read as 4294967000 and the clock now reads 200 after the wrap; 200 -
  // 4294967000 in uint32 arithmetic is 496 ms.
  const std::uint32_t elapsed = shell::TickCount() - static_cast<std::uint32_t>(requestStartTicks_);
  // The elapsed milliseconds overwrite the start reading, so the next search must take a fresh
  // start, as OnStartSearch does.
  requestStartTicks_ = TruncateToInteger(static_cast<double>(elapsed));
  window_.透明标签75.SetText(SecondsText(requestStartTicks_));
}

// Example: 1534 ms is shown as NumberToText(1.534) followed by 秒.
Text Application::SecondsText(double milliseconds) { return NumberToText(milliseconds / 1000.0) + FromUtf8("秒"); }

void Application::ShowError(const ErrorArea& area) {
  const ReplyState& reply = *replyState_;
  // The code, description and message come from the state filled by EvaluateReply, and the
  // client's last fault can still take the description's place.
  ShowFailure(area, {reply.errorCode, reply.errorDescription, reply.errorMessage}, *faceClient_);
}

}  // namespace vantorel
