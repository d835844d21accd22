#pragma once
// The window's page "多人识别": a picture in which every face is looked
// for in the library; each face framed, green with its user's id and score
// when someone scores 80 or more, red "未知" otherwise, and one row per face
// in the list below, with the face's age, gender and expression where the
// service could tell them. Status light and error area as the other pages
// have.
#include "app/ErrorArea.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FilledShape.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TabContainer.h"

namespace vantorel {

class MultiFacePage {
 public:
  // Adds the page after the pages `tabs` holds already.
  explicit MultiFacePage(ui::TabContainer& tabs);
  MultiFacePage(const MultiFacePage&) = delete;
  MultiFacePage& operator=(const MultiFacePage&) = delete;

  ui::TabPage& page;

  ui::PictureBox& picture;
  ui::Button& openButton;
  ui::Label& sizeCaption;
  ui::Label& sizeLabel;
  ui::Label& groupCaption;
  ui::ComboBox& groupChoice;  // as the search page's: "全部", then each group
  ui::Button& searchButton;

  ui::FilledShape& statusLight;
  ui::Label& statusLabel;
  ui::Label& elapsedLabel;
  ui::Label& faceCountLabel;
  // Over the list's columns.
  ui::Label& faceHeading;
  ui::Label& ageHeading;
  ui::Label& genderHeading;
  ui::Label& expressionHeading;
  // A row's columns are split by tabs: the face, its age, gender, expression.
  ui::ListBox& faceList;
  ErrorArea errorArea;  // over the face list and its headings
};

}  // namespace vantorel
