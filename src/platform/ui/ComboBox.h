#pragma once
// A drop-down list that cannot be edited; its first item is selected at
// creation. Choosing an item runs the changed event; Select and SetItems do
// not.
#include <functional>
#include <vector>

#include <FL/Fl_Choice.H>

#include "base/Text.h"
#include "platform/ui/Toolkit.h"

namespace vantorel::ui {

class ComboBox : public Fl_Choice {
 public:
  ComboBox(Rect place, std::vector<Text> items);

  // 0-based; -1 when nothing is selected.
  int selectedIndex() const { return value(); }
  void Select(int index);
  // Replaces the items and selects the one at `index`, or the first when
  // there is none at `index`.
  void SetItems(std::vector<Text> items, int index = 0);
  const std::vector<Text>& items() const { return items_; }

  void OnChanged(std::function<void()> handler) { changed_ = std::move(handler); }
  // What choosing the item with the mouse does, for tests without a display.
  void Choose(int index);

 private:
  std::vector<Text> items_;
  std::function<void()> changed_;
};

}  // namespace vantorel::ui
