#include "platform/ui/Label.h"

#include "platform/ui/ToolkitInternal.h"

namespace vantorel::ui {

Label::Label(Rect place, const Text& text, LabelLook look)
    : Fl_Box(FL_NO_BOX, place.x, place.y, place.width, place.height, nullptr), look_(look) {
  labelcolor(ToFlColor(look.colour));
  labelfont(ToFlFont(look.font.face));
  labelsize(look.font.size);
  SetText(text);
}

void Label::SetText(const Text& text) {
  text_ = text;
  const std::string shown = LabelText(text);
  const Fl_Align horizontal = look_.alignment == Alignment::Right ? FL_ALIGN_RIGHT : FL_ALIGN_LEFT;
  // A text of several lines starts at the top, where its first line shows
  // whole, and the lines below are clipped.
  const Fl_Align vertical = shown.find('\n') == std::string::npos ? 0 : FL_ALIGN_TOP;
  // Clipped on every paint, so that a long text never runs over its
  // neighbours and a repaint of part of the window shows the same as a whole one.
  align(horizontal | vertical | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  copy_label(shown.c_str());
  RepaintArea(*this);
}

// The fonts here run wider than the ones the layout was made with: a text a
// little too wide for its place is drawn up to a fifth smaller rather than
// cut. Longer texts (a long face token) are cut as they must be.
// Measured widths of mixed Latin and Chinese texts fall short of the drawn
// ones by up to this many pixels.
constexpr int kDrawnWider = 4;

void Label::draw() {
  const Fl_Fontsize size = labelsize();
  const Fl_Fontsize smallest = size - size / 5;
  int width = 0, height = 0;
  measure_label(width, height);
  while (width > w() - kDrawnWider && labelsize() > smallest) {
    labelsize(labelsize() - 1);
    width = height = 0;
    measure_label(width, height);
  }
  if (width > w() - kDrawnWider) labelsize(size);
  Fl_Box::draw();
  labelsize(size);
}

}  // namespace vantorel::ui
