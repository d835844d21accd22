#pragma once
// Keeps the bytes of a picture file and shows the picture they encode,
// scaled down to fit and centred. Bytes that are no JPEG or PNG picture are
// kept all the same and show an empty box. Areas of the picture can be
// marked with frames, each in its colour and with a caption above it.
#include <memory>
#include <optional>
#include <vector>

#include <FL/Fl_Box.H>
#include <FL/Fl_RGB_Image.H>

#include "base/PictureDecoder.h"
#include "base/Text.h"
#include "platform/ui/Toolkit.h"

namespace vantorel::ui {

struct PictureMark {
  Rect area;  // in the pixels of the upright picture
  Colour colour = kRed;
  Text caption;  // shown on the frame's colour above it, or inside it at the top
};

class PictureBox : public Fl_Box {
 public:
  PictureBox(Rect place, Border border);
  ~PictureBox() override;

  const Bytes& picture() const { return picture_; }
  // Empty bytes empty the box; a new picture has no marked area.
  void SetPicture(const Bytes& picture);
  // Shows a picture already decoded, a video frame say, keeping the marks:
  // they follow the faces from frame to frame. The kept bytes are emptied.
  void ShowFrame(const RgbImage& frame);
  // One red frame without caption; nothing removes the marks.
  void MarkArea(std::optional<Rect> area);
  // Replaces the marks.
  void MarkAreas(std::vector<PictureMark> marks);
  const std::vector<PictureMark>& marks() const { return marks_; }
  // The first marked area as shown, relative to the shown image's corner;
  // nothing when no area is marked or no image is shown.
  std::optional<Rect> shownMark() const;
  // The shown image; nothing when the box is empty or the bytes do not decode.
  const Fl_RGB_Image* shownImage() const { return shown_.get(); }

 private:
  void draw() override;
  Rect Shown(const Rect& area) const;
  void DrawMark(const PictureMark& mark, int imageX, int imageY, int innerY) const;
  void Show(const RgbImage& decoded);

  Bytes picture_;
  std::unique_ptr<Fl_RGB_Image> shown_;
  double shownScale_ = 1;  // shown pixels per picture pixel
  std::vector<PictureMark> marks_;
  std::vector<std::uint8_t> shownPixels_;  // the image data Fl_RGB_Image points into
};

}  // namespace vantorel::ui
