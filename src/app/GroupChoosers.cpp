// The group choices of the search, registration, 多人识别 and 摄像头 pages, in step
// with the library's groups.
#include "app/Application.h"
#include "face/FaceLibraryClient.h"

namespace vantorel {

// A service that cannot list its groups (no such endpoint, a client without
// the right to list, no answer) leaves the fixed groups alone, and nothing
// is shown of it: the choices work without the library's groups, as they
// always did. A chosen group stays chosen while it is still listed.
void Application::RefreshGroupChoices() {
  const auto listed = FaceLibraryClient(*faceClient_).ListGroups(0, FaceLibraryClient::kMaximumPageLength);
  GroupChoices groups(listed.succeeded() ? listed.value : std::vector<Text>{});

  for (ui::ComboBox* search : {&window_.组合框2, &window_.multiFacePage.groupChoice, &window_.cameraPage.groupChoice}) {
    const int searched = search->selectedIndex();
    const int searchedIndex = searched <= 0 ? 0 : groups.IndexOf(groupChoices_.GroupIdAt(searched - 1)) + 1;
    search->SetItems(groups.SearchChoices(), searchedIndex);
  }

  for (ui::ComboBox* registration : {&window_.组合框1, &window_.cameraPage.registerGroupChoice})
    registration->SetItems(groups.RegistrationChoices(),
                           groups.IndexOf(groupChoices_.GroupIdAt(registration->selectedIndex())));
  groupChoices_ = std::move(groups);
}

}  // namespace vantorel
