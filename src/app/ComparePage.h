#pragma once
// The window's page "人脸比对": two pictures side by side, each with its own
// open button, and whether their faces are one person's: the score in large
// type and the verdict, with the status light and error area of the other
// pages.
#include "app/ErrorArea.h"
#include "platform/ui/Button.h"
#include "platform/ui/FilledShape.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TabContainer.h"

namespace vantorel {

class ComparePage {
 public:
  // Adds the page after the pages `tabs` holds already.
  explicit ComparePage(ui::TabContainer& tabs);
  ComparePage(const ComparePage&) = delete;
  ComparePage& operator=(const ComparePage&) = delete;

  ui::TabPage& page;

  ui::PictureBox& firstPicture;
  ui::Button& openFirstButton;
  ui::Label& firstSizeLabel;
  ui::PictureBox& secondPicture;
  ui::Button& openSecondButton;
  ui::Label& secondSizeLabel;

  ui::Button& compareButton;
  ui::Label& scoreCaption;
  ui::Label& scoreLabel;
  ui::Label& verdictLabel;

  ui::FilledShape& statusLight;
  ui::Label& statusLabel;
  ui::Label& elapsedLabel;
  ErrorArea errorArea;
};

}  // namespace vantorel
