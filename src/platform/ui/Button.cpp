/*
 * Wraps an FLTK button: the caption is stored as Text and shown through LabelText, and FLTK's
 * callback forwards to Click, which runs the handler only when one is set.
 */
#include "platform/ui/Button.h"

#include "platform/ui/ToolkitInternal.h"

namespace vantorel::ui {

Button::Button(Rect place, const Text& caption)
    : Fl_Button(place.x, place.y, place.width, place.height), caption_(caption) {
  copy_label(LabelText(caption).c_str());
  callback([](Fl_Widget*, void* self) { static_cast<Button*>(self)->Click(); }, this);
}

void Button::SetCaption(const Text& caption) {
  caption_ = caption;
  copy_label(LabelText(caption).c_str());
  RepaintArea(*this);
}

void Button::Click() {
  if (clicked_) clicked_();
}

}  // namespace vantorel::ui
