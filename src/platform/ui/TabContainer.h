#pragma once
// A tab container whose pages place their controls relative to the tab
// container itself, tab bar included.
#include <functional>

#include <FL/Fl_Group.H>
#include <FL/Fl_Tabs.H>

#include "base/Text.h"
#include "platform/ui/Container.h"

namespace vantorel::ui {

class TabPage : public Fl_Group, public Container {
 public:
  TabPage(Rect pageArea, const Text& caption, int originX, int originY);

 private:
  void draw() override;
};

class TabContainer : public Fl_Tabs {
 public:
  static constexpr int kTabBarHeight = 22;

  explicit TabContainer(Rect place);

  // Pages appear in the order they are added; the first one is shown.
  TabPage& AddPage(const Text& caption);
  int shownPageIndex();
  // Shows the page without running the page-shown event.
  void ShowPage(int index);

  // Runs with the page's index when the user shows another page.
  void OnPageShown(std::function<void(int)> handler) { pageShown_ = std::move(handler); }
  // What clicking the page's tab does, for tests without a display.
  void ClickTab(int index);

 private:
  std::function<void(int)> pageShown_;
};

}  // namespace vantorel::ui
