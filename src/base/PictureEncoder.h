#pragma once
// Writes pictures as JPEG, for thumbnails and small pictures the program
// makes itself.
#include <functional>

#include "base/PictureDecoder.h"

struct jpeg_compress_struct;

namespace vantorel {

// Changes libjpeg's settings after the defaults and the quality are set,
// e.g. for a progressive scan script.
using JpegSettings = std::function<void(jpeg_compress_struct&)>;

// Baseline JPEG at `quality` (1 to 100) unless `adjust` says otherwise;
// empty when the picture is empty.
Bytes EncodeJpeg(const RgbImage& image, int quality, const JpegSettings& adjust = {});

}  // namespace vantorel
