#include "platform/ui/Label.h"

#include "platform/ui/ToolkitInternal.h"

namespace vantorel::ui {

Label::Label(Rect place, const Text& text, LabelLook look)
    : Fl_Box(FL_NO_BOX, place.x, place.y, place.width, place.height, nullptr), look_(look) {
  labelcolor(ToFlColor(look.colour));
  labelfont(ToFlFont(look.font.face));
  labelsize(look.font.size);
  const Fl_Align horizontal = look.alignment == Alignment::Right ? FL_ALIGN_RIGHT : FL_ALIGN_LEFT;
  // Clipped on every paint, so that a long text never runs over its
  // neighbours and a repaint of part of the window shows the same as a whole one.
  align(horizontal | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  SetText(text);
}

void Label::SetText(const Text& text) {
  text_ = text;
  copy_label(LabelText(text).c_str());
  RepaintArea(*this);
}

}  // namespace vantorel::ui
