// Naming every face of the picture of the "多人识别" page, with the age,
// gender and expression the service reads in each.
#include <algorithm>

#include "app/Application.h"
#include "app/FaceMarks.h"
#include "app/FaultReport.h"
#include "app/GroupSearch.h"
#include "base/TextOps.h"
#include "face/FaceDetectReply.h"
#include "face/FaceSearchReply.h"
#include "face/FacesetReply.h"
#include "json/JsonDocument.h"
#include "platform/codepage/CodePage.h"
#include "platform/shell/Shell.h"

namespace vantorel {
namespace {

// As many as the service looks at in one picture.
constexpr int kMaxFaces = 10;
constexpr char kFaceFields[] = "age,gender,expression";

// A list row is one line, and its tabs split its columns: the
// information's line breaks and tabs become spaces.
Text OneLine(const Text& text) {
  return Replace(Replace(Replace(Replace(text, "\r\n", " "), "\n", " "), "\r", " "), "\t", " ");
}

// "1. user_1（前台 张三）93.41", or "2. 未知".
Text NameOf(const FoundFace& face, std::size_t index) {
  const Text number = NumberToText(static_cast<std::int64_t>(index + 1)) + ". ";
  const MatchedUser* user = NamedUser(face);
  if (!user) return number + FromUtf8("未知");
  const Text info = user->userInfo.empty() ? Text() : FromUtf8("（") + OneLine(user->userInfo) + FromUtf8("）");
  return number + user->userId + info + " " + NumberToText(user->score);
}

Text GenderText(const std::optional<Judgement<Gender>>& gender) {
  if (!gender) return {};
  return FromUtf8(gender->type == Gender::Male ? "男" : "女");
}

Text ExpressionText(const std::optional<Judgement<Expression>>& expression) {
  if (!expression) return {};
  switch (expression->type) {
    case Expression::None: return FromUtf8("无");
    case Expression::Smile: return FromUtf8("微笑");
    case Expression::Laugh: return FromUtf8("大笑");
  }
  return {};
}

// The columns after the face's name: its age, gender and expression, each
// blank when the service did not tell it.
Text TraitColumns(const DetectedFace* traits) {
  if (!traits) return "\t\t\t";
  const Text age = traits->age ? NumberToText(static_cast<std::int64_t>(*traits->age)) : Text();
  return "\t" + age + "\t" + GenderText(traits->gender) + "\t" + ExpressionText(traits->expression);
}

// The faces the service reads in `picture`, at most `maxFaces`; none when
// it cannot tell, whatever the reason (an older service without the
// endpoint among them): what they add never keeps the search from showing.
std::vector<DetectedFace> DetectFaces(FaceServiceClient& client, const Bytes& picture, std::size_t maxFaces) {
  if (maxFaces == 0) return {};
  JsonDocument reply;
  reply.Parse(client.Detect(picture, static_cast<int>(std::min<std::size_t>(maxFaces, kMaxFaces)), kFaceFields));
  if (!ReadStatus(reply).succeeded()) return {};
  return ReadDetectedFaces(reply);
}

}  // namespace

void Application::OnOpenMultiFacePicture() {
  MultiFacePage& page = window_.multiFacePage;
  if (OpenPicture(page.sizeLabel, page.picture)) page.faceList.SetItems({});
}

void Application::OnStartMultiFaceSearch() {
  MultiFacePage& page = window_.multiFacePage;
  if (page.picture.picture().empty()) {
    ShowMessage("请选择需要识别的图片！");
    return;
  }
  const std::uint32_t startTicks = shell::TickCount();
  page.statusLight.SetFillColour(ui::kWhite);
  page.statusLabel.SetText(FromUtf8("识别中,请稍等..."));
  page.picture.MarkAreas({});
  page.faceList.SetItems({});
  page.faceCountLabel.SetText({});
  page.elapsedLabel.SetText({});
  ui::FlushDisplay();  // the requests block the window: show the waiting state first

  const Bytes& picture = page.picture.picture();
  const FacesSearch search = MultiSearchGroupLists(
      *faceClient_, picture, groupChoices_.SearchedGroupListsAt(page.groupChoice.selectedIndex()), kMaxFaces);
  const std::vector<DetectedFace> detected =
      search.succeeded ? DetectFaces(*faceClient_, picture, search.faces.size()) : std::vector<DetectedFace>{};
  page.elapsedLabel.SetText(SecondsText(shell::TickCount() - startTicks));
  if (!search.succeeded) {
    replyState_->EvaluateReply(search.reply);
    ShowError(page.errorArea);
    page.statusLight.SetFillColour(ui::kRed);
    page.statusLabel.SetText(FromUtf8("返回异常,请检查..."));
    return;
  }
  ShowFoundFaces(search.faces, detected);
}

void Application::ShowFoundFaces(const std::vector<FoundFace>& faces, const std::vector<DetectedFace>& detected) {
  MultiFacePage& page = window_.multiFacePage;
  page.errorArea.box.Hide();
  page.statusLight.SetFillColour(ui::kGreen);
  page.statusLabel.SetText(FromUtf8("成功"));
  std::vector<ui::PictureMark> marks;
  std::vector<Text> rows;
  int named = 0;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    marks.push_back(IdentifiedMark(faces[i].location, NamedUser(faces[i])));
    rows.push_back(NameOf(faces[i], i) + TraitColumns(FindDetectedFace(detected, faces[i].location)));
    if (NamedUser(faces[i])) ++named;
  }
  page.picture.MarkAreas(std::move(marks));
  page.faceList.SetItems(std::move(rows));
  page.faceCountLabel.SetText(FromUtf8("人脸") + NumberToText(static_cast<std::int64_t>(faces.size())) +
                              FromUtf8("张，认出") + NumberToText(static_cast<std::int64_t>(named)) + FromUtf8("张"));
}

}  // namespace vantorel
