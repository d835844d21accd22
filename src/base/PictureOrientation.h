#pragma once
// EXIF orientation: how a camera stored a picture it took sideways.
#include "base/PictureDecoder.h"

namespace vantorel::picture {

// The EXIF orientation (1 to 8) that `data` carries; 1 (upright) when it has
// none or an invalid one.
int ExifOrientation(const Bytes& data);

// `image` turned and mirrored so that it shows as orientation 1.
RgbImage Upright(RgbImage image, int orientation);

}  // namespace vantorel::picture
