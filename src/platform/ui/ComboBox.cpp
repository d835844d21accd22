#include "platform/ui/ComboBox.h"

#include "platform/ui/ToolkitInternal.h"

namespace vantorel::ui {
namespace {

// FLTK reads a menu item's text as a path: '/' opens a submenu, '&' and '_'
// mark a shortcut or a divider. A backslash makes each of them plain.
std::string MenuItemText(const Text& item) {
  std::string escaped;
  for (char c : LabelText(item)) {
    if (c == '/' || c == '&' || c == '_' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace

ComboBox::ComboBox(Rect place, std::vector<Text> items)
    : Fl_Choice(place.x, place.y, place.width, place.height) {
  box(FL_DOWN_BOX);
  down_box(FL_BORDER_BOX);
  color(FL_BACKGROUND2_COLOR);
  textsize(kDefaultFontSize);
  SetItems(std::move(items));
  callback([](Fl_Widget*, void* self) {
    if (auto& changed = static_cast<ComboBox*>(self)->changed_) changed();
  }, this);
}

void ComboBox::Select(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  value(index);
  redraw();
}

void ComboBox::SetItems(std::vector<Text> items, int index) {
  items_ = std::move(items);
  clear();
  for (const Text& item : items_) add(MenuItemText(item).c_str());
  if (items_.empty()) return;
  value(index >= 0 && index < static_cast<int>(items_.size()) ? index : 0);
  redraw();
}

void ComboBox::Choose(int index) {
  Select(index);
  if (changed_) changed_();
}

}  // namespace vantorel::ui
