#pragma once
// The window's third page, "人脸库": the groups of the face library, the
// users of the chosen group, and the chosen user's information and faces,
// with the buttons that change and remove them.
#include "app/ErrorArea.h"
#include "platform/ui/Button.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/FilledShape.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TabContainer.h"

namespace vantorel {

class LibraryPage {
 public:
  // Adds the page after the pages `tabs` holds already.
  explicit LibraryPage(ui::TabContainer& tabs);
  LibraryPage(const LibraryPage&) = delete;
  LibraryPage& operator=(const LibraryPage&) = delete;

  ui::TabPage& page;

  ui::Label& groupCaption;
  ui::ListBox& groupList;
  ui::EditBox& newGroupBox;
  ui::Button& addGroupButton;
  ui::Button& deleteGroupButton;

  ui::Label& userCaption;
  ui::ListBox& userList;

  ui::Label& infoCaption;
  ui::EditBox& infoBox;
  ui::Button& updateInfoButton;
  ui::Button& deleteUserButton;

  ui::Label& faceCaption;
  ui::ListBox& faceList;
  ui::PictureBox& facePicture;
  ui::Button& deleteFaceButton;

  ui::FilledShape& statusLight;
  ui::Label& statusLabel;
  ErrorArea errorArea;
};

}  // namespace vantorel
