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
  shown_.reset();
  shownPixels_.clear();
  mark_.reset();
  if (auto decoded = DecodePicture(picture_)) {
    RgbImage fitted = FitInto(*decoded, w() - Fl::box_dw(box()), h() - Fl::box_dh(box()));
    shownScale_ = static_cast<double>(fitted.width) / decoded->width;
    shownPixels_ = std::move(fitted.pixels);
    shown_ = std::make_unique<Fl_RGB_Image>(shownPixels_.data(), fitted.width, fitted.height, 3);
  }
  RepaintArea(*this);
}

void PictureBox::MarkArea(std::optional<Rect> area) {
  mark_ = area;
  RepaintArea(*this);
}

std::optional<Rect> PictureBox::shownMark() const {
  if (!mark_ || !shown_) return std::nullopt;
  const auto scaled = [this](int value) { return static_cast<int>(std::lround(value * shownScale_)); };
  return Rect{scaled(mark_->x), scaled(mark_->y), scaled(mark_->width), scaled(mark_->height)};
}

void PictureBox::draw() {
  draw_box();
  if (!shown_) return;
  const int innerX = x() + Fl::box_dx(box()), innerY = y() + Fl::box_dy(box());
  const int innerWidth = w() - Fl::box_dw(box()), innerHeight = h() - Fl::box_dh(box());
  fl_push_clip(innerX, innerY, innerWidth, innerHeight);
  const int imageX = innerX + (innerWidth - shown_->w()) / 2, imageY = innerY + (innerHeight - shown_->h()) / 2;
  shown_->draw(imageX, imageY);
  if (const auto mark = shownMark()) {
    // Two pixels wide, so that it shows on a busy photo too.
    fl_color(ToFlColor(kRed));
    fl_line_style(FL_SOLID, 2);
    fl_rect(imageX + mark->x, imageY + mark->y, mark->width, mark->height);
    fl_line_style(0);
  }
  fl_pop_clip();
}

}  // namespace vantorel::ui
