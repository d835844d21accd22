/*
 * Tab pages are groups that fill the area below the tab bar, but their Container origin is the tab
 * container's own corner. Controls on a page are therefore placed relative to the whole container.
 * User clicks reach pageShown_ through the Fl_Tabs callback, and ClickTab does the same from code.
 */
#include "platform/ui/TabContainer.h"

#include <memory>

#include "platform/ui/ToolkitInternal.h"

namespace vantorel::ui {

TabPage::TabPage(Rect pageArea, const Text& caption, int originX, int originY)
    : Fl_Group(pageArea.x, pageArea.y, pageArea.width, pageArea.height), Container(*this, originX, originY) {
  // Closes the page group, so widgets made later are not added to it by themselves.
  end();
  box(FL_FLAT_BOX);
  copy_label(LabelText(caption).c_str());
  labelsize(kDefaultFontSize);
}

void TabPage::draw() {
  RepaintRaised();
  Fl_Group::draw();
}

TabContainer::TabContainer(Rect place) : Fl_Tabs(place.x, place.y, place.width, place.height) {
  end();
  box(FL_THIN_UP_BOX);
  callback([](Fl_Widget*, void* self) {
    auto& tabs = *static_cast<TabContainer*>(self);
    if (tabs.pageShown_) tabs.pageShown_(tabs.shownPageIndex());
  }, this);
}

TabPage& TabContainer::AddPage(const Text& caption) {
  // Keeps an open group from taking the new page; add() below places it in these tabs.
  Fl_Group::current(nullptr);
  const Rect pageArea{x(), y() + kTabBarHeight, w(), h() - kTabBarHeight};
  auto page = std::make_unique<TabPage>(pageArea, caption, x(), y());
  TabPage& added = *page;
  // Only the first page stays visible; later ones start hidden.
  if (children() > 0) added.hide();
  add(page.release());
  return added;
}

// -1 when no page is shown.
int TabContainer::shownPageIndex() { return value() ? find(value()) : -1; }

void TabContainer::ShowPage(int index) {
  if (index >= 0 && index < children()) value(child(index));
}

void TabContainer::ClickTab(int index) {
  // Showing the page that is already shown runs no event, and neither does an index outside the
  // pages.
  if (index < 0 || index >= children() || index == shownPageIndex()) return;
  ShowPage(index);
  if (pageShown_) pageShown_(index);
}

}  // namespace vantorel::ui
