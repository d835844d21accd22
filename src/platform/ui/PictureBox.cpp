/*
 * Keeps the picture bytes, or takes an already decoded frame, and shrinks the image with FitInto
 * to the area inside the border. The shrunk pixels live in shownPixels_, and the Fl_RGB_Image in
 * shown_ points into them. draw centres that image and frames each mark over it. Mark areas are in
 * picture pixels and are scaled by shownScale_ when drawn. SetPicture drops the marks, while
 * ShowFrame keeps them.
 */
#include "platform/ui/PictureBox.h"

#include <cmath>

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "base/PictureDecoder.h"
#include "platform/ui/PictureFit.h"
#include "platform/ui/ToolkitInternal.h"

namespace vantorel::ui {

PictureBox::PictureBox(Rect place, Border border)
    : Fl_Box(border == Border::Absent ? FL_NO_BOX : FL_BORDER_BOX, place.x, place.y, place.width, place.height,
             nullptr) {}

PictureBox::~PictureBox() = default;

void PictureBox::SetPicture(const Bytes& picture) {
  picture_ = picture;
  // shown_ is reset before its pixel buffer is cleared, so the image never points into freed data.
  shown_.reset();
  shownPixels_.clear();
  marks_.clear();
  // Bytes that do not decode leave shown_ empty, so draw shows only the box, yet picture() still
  // returns them.
  if (auto decoded = DecodePicture(picture_)) Show(*decoded);
  RepaintArea(*this);
}

void PictureBox::ShowFrame(const RgbImage& frame) {
  picture_.clear();
  shown_.reset();
  // A frame of zero width or height leaves the box empty.
  if (frame.width > 0 && frame.height > 0) Show(frame);
  RepaintArea(*this);
}

void PictureBox::Show(const RgbImage& decoded) {
  RgbImage fitted = FitInto(decoded, w() - Fl::box_dw(box()), h() - Fl::box_dh(box()));
  // Scale of the shown image per picture pixel: a 1280-wide frame fitted to 320 pixels gives 0.25.
  shownScale_ = static_cast<double>(fitted.width) / decoded.width;
  shownPixels_ = std::move(fitted.pixels);
  // Depth 3 means packed RGB. shownPixels_ must not be reallocated while shown_ points into it.
  shown_ = std::make_unique<Fl_RGB_Image>(shownPixels_.data(), fitted.width, fitted.height, 3);
}

void PictureBox::MarkArea(std::optional<Rect> area) {
  MarkAreas(area ? std::vector<PictureMark>{PictureMark{*area, kRed, {}}} : std::vector<PictureMark>{});
}

void PictureBox::MarkAreas(std::vector<PictureMark> marks) {
  marks_ = std::move(marks);
  RepaintArea(*this);
}

Rect PictureBox::Shown(const Rect& area) const {
  // Each coordinate is scaled and rounded: x = 102 at 0.25 gives 25.5, which lround makes 26.
  const auto scaled = [this](int value) { return static_cast<int>(std::lround(value * shownScale_)); };
  return Rect{scaled(area.x), scaled(area.y), scaled(area.width), scaled(area.height)};
}

std::optional<Rect> PictureBox::shownMark() const {
  if (marks_.empty() || !shown_) return std::nullopt;
  return Shown(marks_.front().area);
}

void PictureBox::draw() {
  draw_box();
  if (!shown_) return;
  const int innerX = x() + Fl::box_dx(box()), innerY = y() + Fl::box_dy(box());
  const int innerWidth = w() - Fl::box_dw(box()), innerHeight = h() - Fl::box_dh(box());
  fl_push_clip(innerX, innerY, innerWidth, innerHeight);
  // Centres the image in the inner area: inner width 400 and image width 320 put it 40 pixels in.
  const int imageX = innerX + (innerWidth - shown_->w()) / 2, imageY = innerY + (innerHeight - shown_->h()) / 2;
  shown_->draw(imageX, imageY);
  for (const PictureMark& mark : marks_) DrawMark(mark, imageX, imageY, innerY);
  fl_pop_clip();
}

// Two pixels wide, so that it shows on a busy photo too. The caption sits on
// a strip of the frame's colour, where the photo cannot make it unreadable.
void PictureBox::DrawMark(const PictureMark& mark, int imageX, int imageY, int innerY) const {
  const Rect area = Shown(mark.area);
  const int left = imageX + area.x, top = imageY + area.y;
  fl_color(ToFlColor(mark.colour));
  fl_line_style(FL_SOLID, 2);
  fl_rect(left, top, area.width, area.height);
  fl_line_style(0);
  if (mark.caption.empty()) return;
  const std::string caption = LabelText(mark.caption);
  fl_font(ToFlFont(FontFace::Hei), kDefaultFontSize);
  // The strip is 2 pixels wider than the caption on each side and 2 pixels taller than a line.
  const int stripWidth = static_cast<int>(fl_width(caption.c_str())) + 4, stripHeight = fl_height() + 2;
  // The strip sits above the frame when it fits below the inner top; otherwise it covers the
  // frame's top edge, inside it.
  const int stripTop = top - stripHeight >= innerY ? top - stripHeight : top;
  fl_rectf(left, stripTop, stripWidth, stripHeight);
  fl_color(ToFlColor(kBlack));
  fl_draw(caption.c_str(), left + 2, stripTop + stripHeight - fl_descent() - 1);
}

}  // namespace vantorel::ui
