#pragma once
// Writes pictures as JPEG, for thumbnails and small pictures the program
// makes itself.
#include "base/PictureDecoder.h"

namespace vantorel {

// Baseline JPEG at `quality` (1 to 100); empty when the picture is empty.
Bytes EncodeJpeg(const RgbImage& image, int quality);

}  // namespace vantorel
