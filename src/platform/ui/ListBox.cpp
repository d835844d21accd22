#include "platform/ui/ListBox.h"

#include <FL/Fl_Window.H>

#include "platform/codepage/CodePage.h"
#include "platform/ui/ToolkitInternal.h"

namespace vantorel::ui {

ListBox::ListBox(Rect place) : Fl_Hold_Browser(place.x, place.y, place.width, place.height) {
  box(FL_DOWN_BOX);
  color(FL_BACKGROUND2_COLOR);
  textsize(kDefaultFontSize);
  // Items are shown as written: no '@' formatting codes.
  format_char(0);
  // Once per click, when the mouse button is let go, not for every row a drag
  // passes; choosing the chosen item again runs the event again, to reload.
  when(FL_WHEN_RELEASE_ALWAYS);
  has_scrollbar(VERTICAL);
  callback([](Fl_Widget*, void* self) {
    auto& list = *static_cast<ListBox*>(self);
    list.selected_ = list.value() - 1;
    if (list.selected_ >= 0 && list.chosen_) list.chosen_();
  }, this);
}

void ListBox::SetItems(std::vector<Text> items) {
  items_ = std::move(items);
  selected_ = -1;
  linesStale_ = true;
  RepaintArea(*this);
}

void ListBox::SetColumnWidths(std::vector<int> widths) {
  columnWidths_ = std::move(widths);
  columnWidths_.push_back(0);
  column_widths(columnWidths_.data());
  RepaintArea(*this);
}

void ListBox::SyncLines() {
  if (!linesStale_) return;
  linesStale_ = false;
  clear();
  for (const Text& item : items_) add(ListLine(item).c_str());
  if (selected_ >= 0) value(selected_ + 1);
}

void ListBox::draw() {
  SyncLines();
  Fl_Hold_Browser::draw();
}

// Events such as FL_HIDE reach the list also while the window is not on screen.
int ListBox::handle(int event) {
  if (Fl_Window* shownIn = window(); shownIn != nullptr && shownIn->shown()) SyncLines();
  return Fl_Hold_Browser::handle(event);
}

std::optional<Text> ListBox::selectedItem() const {
  const int index = selectedIndex();
  if (index < 0 || index >= static_cast<int>(items_.size())) return std::nullopt;
  return items_[index];
}

void ListBox::Select(int index) {
  selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
  linesStale_ = true;
  RepaintArea(*this);
}

void ListBox::Choose(int index) {
  Select(index);
  if (selectedIndex() >= 0 && chosen_) chosen_();
}

std::string ListLine(const Text& item) {
  std::string line;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = item.find('\t', start);
    const Text column = item.substr(start, end == Text::npos ? Text::npos : end - start);
    line += column.empty() ? " " : ToUtf8(column);
    if (end == Text::npos) return line;
    line += '\t';
    start = end + 1;
  }
}

}  // namespace vantorel::ui
