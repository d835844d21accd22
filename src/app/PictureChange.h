#pragma once
// Whether a live picture changed since the one last looked at: a small grey
// likeness of each, compared block by block. Sensor noise averages out in
// the blocks; a person moving, coming or going does not.
#include <vector>

#include "base/PictureDecoder.h"

namespace vantorel {

class PictureLikeness {
 public:
  static PictureLikeness Of(const RgbImage& picture);

  // The mean difference of the blocks' grey levels, 0 to 255; 255 when
  // either likeness is empty.
  double DifferenceFrom(const PictureLikeness& other) const;

 private:
  std::vector<float> blocks_;
};

// What the camera page takes for a changed picture.
inline constexpr double kChangedPicture = 4.0;

}  // namespace vantorel
