/*
 * Drives the face library page. Each handler reads the current list choices, shows a waiting
 * state, makes one blocking library request and reports its status, then reloads the lists below
 * what changed. The lists cascade from groups to users to one user's information and faces, and
 * loading a level first clears every level under it. groupIds_ and faces_ hold the data behind the
 * group and face rows, so rows map back to ids and tokens by index.
 */
#include "app/LibraryPageFlows.h"

#include <algorithm>

#include "app/FaceGroups.h"
#include "app/FaultReport.h"
#include "app/PageLooks.h"
#include "app/ReplyState.h"

namespace vantorel {
namespace {

using looks::Chinese;

// Lists beyond this many groups or users show their first page only.
constexpr int kListLength = FaceLibraryClient::kMaximumPageLength;

// A face as its list row: when it was registered, to the second, so that
// faces registered in one minute differ; its thumbnail shows beside the list.
Text FaceRow(const FaceRecord& face) { return face.createdAt; }

// A group as its list row: its id, and the name the other pages show for it
// where they have one.
Text GroupRow(const Text& groupId) {
  const std::optional<Text> name = GroupName(groupId);
  // Example: the group test shows as test（测试）, while a group known only to the library shows its
  // id alone.
  return name ? groupId + Chinese("（") + *name + Chinese("）") : groupId;
}

}  // namespace

LibraryPageFlows::LibraryPageFlows(LibraryPage& page, FaceServiceClient& client, ui::Dialogs& dialogs)
    : page_(page), client_(client), library_(client), dialogs_(dialogs) {
  WireEvents();
}

void LibraryPageFlows::WireEvents() {
  page_.groupList.OnChosen([this] { OnGroupChosen(); });
  page_.userList.OnChosen([this] { OnUserChosen(); });
  page_.faceList.OnChosen([this] { OnFaceChosen(); });
  page_.addGroupButton.OnClicked([this] { OnAddGroup(); });
  page_.deleteGroupButton.OnClicked([this] { OnDeleteGroup(); });
  page_.updateInfoButton.OnClicked([this] { OnUpdateInfo(); });
  page_.deleteUserButton.OnClicked([this] { OnDeleteUser(); });
  page_.deleteFaceButton.OnClicked([this] { OnDeleteFace(); });
}

// Reloading each time the page is shown keeps the chosen group, so returning to the page shows
// fresh lists for the same group.
void LibraryPageFlows::OnPageShown() { LoadGroups(ChosenGroup()); }

void LibraryPageFlows::OnGroupChosen() {
  if (auto group = ChosenGroup()) LoadUsers(*group);
}

void LibraryPageFlows::OnUserChosen() {
  auto group = ChosenGroup();
  auto user = page_.userList.selectedItem();
  // The user row's text is the user id itself, because LoadUsers fills the list with ids.
  if (group && user) LoadUser(*group, *user);
}

void LibraryPageFlows::OnFaceChosen() { ShowChosenFace(); }

void LibraryPageFlows::OnAddGroup() {
  const Text groupId = page_.newGroupBox.text();
  if (groupId.empty()) {
    dialogs_.ShowMessage(Chinese("请输入新用户组ID！"));
    return;
  }
  ShowWaiting();
  // On failure the typed id stays in the box, so it can be corrected and sent again.
  if (!ShowOutcome(library_.AddGroup(groupId))) return;
  page_.newGroupBox.SetText({});
  // The new group is chosen after the reload, which also loads its users.
  LoadGroups(groupId);
}

void LibraryPageFlows::OnDeleteGroup() {
  auto group = ChosenGroup();
  if (!group) dialogs_.ShowMessage(Chinese("请选择用户组！"));
  if (!group || !Confirmed("确定删除用户组 %s 及其全部用户和人脸吗？", *group)) return;
  ShowWaiting();
  // LoadGroups without a group leaves nothing chosen, because the deleted group is gone.
  if (ShowOutcome(library_.DeleteGroup(*group))) LoadGroups();
}

void LibraryPageFlows::OnUpdateInfo() {
  auto group = ChosenGroup();
  auto user = Chosen(page_.userList, "请选择用户！");
  if (!group || !user) return;
  ShowWaiting();
  // No reload follows, since the info box already holds the text just sent.
  ShowOutcome(library_.UpdateUser(*group, *user, page_.infoBox.text()));
}

void LibraryPageFlows::OnDeleteUser() {
  auto group = ChosenGroup();
  auto user = Chosen(page_.userList, "请选择用户！");
  if (!group || !user || !Confirmed("确定删除用户 %s 及其全部人脸吗？", *user)) return;
  ShowWaiting();
  if (ShowOutcome(library_.DeleteUser(*group, *user))) LoadUsers(*group);
}

void LibraryPageFlows::OnDeleteFace() {
  auto group = ChosenGroup();
  auto user = page_.userList.selectedItem();
  const int face = page_.faceList.selectedIndex();
  // The index is checked against faces_ rather than the list alone, because faces_ holds the
  // tokens the rows stand for.
  if (!group || !user || face < 0 || face >= static_cast<int>(faces_.size())) {
    dialogs_.ShowMessage(Chinese("请选择人脸！"));
    return;
  }
  if (!Confirmed("确定删除这张人脸吗？")) return;
  ShowWaiting();
  // Only the user's faces are reloaded after a deletion; the groups and users stay as they are.
  if (ShowOutcome(library_.DeleteFace(*group, *user, faces_[face].faceToken))) LoadFaces(*group, *user);
}

// The group chosen before stays chosen, with its users, when it still exists.
void LibraryPageFlows::LoadGroups(const std::optional<Text>& groupToChoose) {
  ShowWaiting();
  auto groups = library_.ListGroups(0, kListLength);
  // On failure the old rows and groupIds_ both stay, so indexes still map to the ids shown.
  if (!ShowOutcome(groups.status)) return;
  groupIds_ = std::move(groups.value);
  std::vector<Text> rows;
  for (const Text& groupId : groupIds_) rows.push_back(GroupRow(groupId));
  page_.groupList.SetItems(std::move(rows));
  ClearUsers();
  if (!groupToChoose) return;
  const auto found = std::find(groupIds_.begin(), groupIds_.end(), *groupToChoose);
  if (found == groupIds_.end()) return;
  page_.groupList.Select(static_cast<int>(found - groupIds_.begin()));
  LoadUsers(*groupToChoose);
}

void LibraryPageFlows::LoadUsers(const Text& groupId) {
  ClearUsers();
  ShowWaiting();
  auto users = library_.ListUsers(groupId, 0, kListLength);
  // On failure the user list stays empty, as ClearUsers left it.
  if (ShowOutcome(users.status)) page_.userList.SetItems(std::move(users.value));
}

void LibraryPageFlows::LoadUser(const Text& groupId, const Text& userId) {
  ClearUser();
  ShowWaiting();
  auto user = library_.GetUser(groupId, userId);
  if (!ShowOutcome(user.status)) return;
  // Only the first record's information is shown; an empty result leaves the box as ClearUser
  // emptied it.
  if (!user.value.empty()) page_.infoBox.SetText(user.value.front().userInfo);
  LoadFaces(groupId, userId);
}

// The first face is chosen, so that a thumbnail shows at once.
void LibraryPageFlows::LoadFaces(const Text& groupId, const Text& userId) {
  faces_.clear();
  page_.faceList.SetItems({});
  page_.facePicture.SetPicture({});
  ShowWaiting();
  auto faces = library_.ListFaces(groupId, userId);
  if (!ShowOutcome(faces.status)) return;
  faces_ = std::move(faces.value);
  std::vector<Text> rows;
  for (const FaceRecord& face : faces_) rows.push_back(FaceRow(face));
  page_.faceList.SetItems(std::move(rows));
  // ShowChosenFace reads the selection, so it must run after Select. With no faces, any index lies
  // outside faces_, so no picture is shown.
  page_.faceList.Select(0);
  ShowChosenFace();
}

void LibraryPageFlows::ClearUsers() {
  page_.userList.SetItems({});
  ClearUser();
}

void LibraryPageFlows::ClearUser() {
  page_.infoBox.SetText({});
  faces_.clear();
  page_.faceList.SetItems({});
  page_.facePicture.SetPicture({});
}

void LibraryPageFlows::ShowChosenFace() {
  const int face = page_.faceList.selectedIndex();
  const bool known = face >= 0 && face < static_cast<int>(faces_.size());
  page_.facePicture.SetPicture(known ? faces_[face].thumbnail : Bytes{});
}

void LibraryPageFlows::ShowWaiting() {
  page_.statusLight.SetFillColour(ui::kWhite);
  page_.statusLabel.SetText(Chinese("请求中,请稍等..."));
  ui::FlushDisplay();  // the request blocks the window: show the waiting state first
}

bool LibraryPageFlows::ShowOutcome(const FacesetStatus& status) {
  const ErrorArea& area = page_.errorArea;
  if (status.succeeded()) {
    area.box.Hide();
    page_.statusLight.SetFillColour(ui::kGreen);
    page_.statusLabel.SetText(Chinese("成功"));
    return true;
  }
  // The description comes from the library's own table of codes. ShowFailure replaces it with the
  // client's fault when the service did not answer.
  ShowFailure(area, {status.errorCode, DescribeLibraryErrorCode(status.errorCode), status.errorMessage}, client_);
  page_.statusLight.SetFillColour(ui::kRed);
  page_.statusLabel.SetText(Chinese("返回异常,请检查..."));
  return false;
}

bool LibraryPageFlows::Confirmed(std::string_view questionUtf8, const Text& name) {
  Text question = Chinese(questionUtf8);
  // Only the first %s is replaced; a question without one is asked as written.
  if (const auto mark = question.find("%s"); mark != Text::npos) question.replace(mark, 2, name);
  return dialogs_.Confirm(question);
}

std::optional<Text> LibraryPageFlows::ChosenGroup() const {
  const int index = page_.groupList.selectedIndex();
  // Gives the id behind the row rather than the row text, which for fixed groups also carries the
  // shown name.
  if (index < 0 || index >= static_cast<int>(groupIds_.size())) return std::nullopt;
  return groupIds_[index];
}

std::optional<Text> LibraryPageFlows::Chosen(const ui::ListBox& list, std::string_view missingUtf8) {
  auto item = list.selectedItem();
  // The message is shown here, so callers only need to return when the result is empty.
  if (!item) dialogs_.ShowMessage(Chinese(missingUtf8));
  return item;
}

}  // namespace vantorel
