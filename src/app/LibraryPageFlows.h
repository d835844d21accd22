#pragma once
// What the "人脸库" page does: it lists the library's groups when it is
// shown, the users of a chosen group, and a chosen user's information and
// faces, and changes or removes them on its buttons. Every request shows a
// waiting text first and ends green, or red with the error area; every
// removal asks first.
#include <optional>
#include <vector>

#include "app/LibraryPage.h"
#include "face/FaceLibraryClient.h"
#include "platform/ui/Dialogs.h"

namespace vantorel {

class LibraryPageFlows {
 public:
  LibraryPageFlows(LibraryPage& page, FaceServiceClient& client, ui::Dialogs& dialogs);
  LibraryPageFlows(const LibraryPageFlows&) = delete;
  LibraryPageFlows& operator=(const LibraryPageFlows&) = delete;

  // The event handlers.
  void OnPageShown();
  void OnGroupChosen();
  void OnUserChosen();
  void OnFaceChosen();
  void OnAddGroup();
  void OnDeleteGroup();
  void OnUpdateInfo();
  void OnDeleteUser();
  void OnDeleteFace();

 private:
  void WireEvents();

  // Each loads one list and empties what depended on the old one.
  void LoadGroups(const std::optional<Text>& groupToChoose = std::nullopt);
  void LoadUsers(const Text& groupId);
  void LoadUser(const Text& groupId, const Text& userId);
  void LoadFaces(const Text& groupId, const Text& userId);
  void ClearUsers();
  void ClearUser();
  void ShowChosenFace();

  // The waiting state, shown before the request blocks the window.
  void ShowWaiting();
  // The request's end: green, or red with the error area. True on success.
  bool ShowOutcome(const FacesetStatus& status);
  // Asks before a removal; true when the user confirmed.
  bool Confirmed(std::string_view questionUtf8, const Text& name = {});
  // The id of the chosen group; its row may show more than the id.
  std::optional<Text> ChosenGroup() const;
  // The chosen item, or a message box saying what to choose first.
  std::optional<Text> Chosen(const ui::ListBox& list, std::string_view missingUtf8);

  LibraryPage& page_;
  const FaceServiceClient& client_;
  FaceLibraryClient library_;
  ui::Dialogs& dialogs_;
  std::vector<Text> groupIds_;  // in the order of the group list's rows
  std::vector<FaceRecord> faces_;
};

}  // namespace vantorel
