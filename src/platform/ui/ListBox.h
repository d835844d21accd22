#pragma once
// A list of texts of which the user chooses at most one, shown highlighted
// until another is chosen or the list is filled again. Choosing an item,
// by mouse or keys, runs the chosen event, also when it was chosen already;
// filling the list chooses none. Texts wider than the list are cut.
// With column widths set, a tab in an item starts its next column, and a
// text wider than its column is cut at the column's edge.
// FLTK measures each line with the display's fonts as it is added, so the
// list hands its items to FLTK only when it is drawn: lists can be filled
// and read without a display.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <FL/Fl_Hold_Browser.H>

#include "base/Text.h"
#include "platform/ui/Toolkit.h"

namespace vantorel::ui {

class ListBox : public Fl_Hold_Browser {
 public:
  explicit ListBox(Rect place);

  // Replaces the items; nothing is chosen afterwards.
  void SetItems(std::vector<Text> items);
  const std::vector<Text>& items() const { return items_; }
  // The widths of all columns but the last, which takes the rest of the line.
  void SetColumnWidths(std::vector<int> widths);

  // 0-based; -1 when nothing is chosen.
  int selectedIndex() const { return selected_; }
  std::optional<Text> selectedItem() const;
  // Marks the item as chosen without running the chosen event; an index
  // outside the list chooses none.
  void Select(int index);

  void OnChosen(std::function<void()> handler) { chosen_ = std::move(handler); }
  // What choosing the item with the mouse does, for tests without a display.
  void Choose(int index);

 private:
  void draw() override;
  int handle(int event) override;
  // Hands the items and the choice to FLTK when they changed since.
  void SyncLines();

  std::vector<Text> items_;
  std::vector<int> columnWidths_;  // FLTK keeps a pointer to them; a 0 ends them
  int selected_ = -1;
  bool linesStale_ = false;
  std::function<void()> chosen_;
};

// The line FLTK is given for `item`: UTF-8, with a space for every empty
// column. With format codes off, FLTK takes an empty column for the start
// of one: it shows the next column's text there, and for an empty last
// column reads past the line's end.
std::string ListLine(const Text& item);

}  // namespace vantorel::ui
