#pragma once
// Versions of a photo as users' pictures come: mirrored by a selfie camera,
// cut tightly around the face and greyed as ID photos are, made small.
#include "base/PictureDecoder.h"
#include "service/recognition/FaceRecognizer.h"

namespace vantorel::test {

using service::FaceLocation;


RgbImage Mirrored(const RgbImage& picture);
RgbImage Greyed(RgbImage picture);
// A square of `share` times the face box's longer side, centred on the box,
// scaled to `size` pixels.
RgbImage CutAround(const RgbImage& picture, const FaceLocation& face, double share, int size);
// `picture` scaled by `factor` (below 1).
RgbImage Reduced(const RgbImage& picture, double factor);

}  // namespace vantorel::test
