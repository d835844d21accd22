#pragma once
// The error area of a page: code, description and the service's message in
// red, in an opaque group box that stays hidden until a request fails.
#include "platform/ui/Container.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"

namespace vantorel {

struct ErrorArea {
  ui::GroupBox& box;
  ui::Label& codeCaption;
  ui::EditBox& code;
  ui::Label& descriptionCaption;
  ui::EditBox& description;
  ui::Label& messageCaption;
  ui::EditBox& message;
};

// Every error area holds the same controls at the same places; the
// description and message boxes reach to 8 pixels inside the box's right edge.
ErrorArea AddErrorArea(ui::Container& page, ui::Rect place);

}  // namespace vantorel
