#pragma once
// How much fine detail an aligned face shows, to refuse blurred faces, and
// how bright it is.
#include "base/PictureDecoder.h"

namespace vantorel::service {

// The face's finest detail (root mean square of the Laplacian) relative to
// its contrast, so a darker but sharp face still counts as sharp. Sharp
// photos score about 0.15 to 0.6, heavily blurred faces under 0.12.
double FaceSharpness(const RgbImage& chip);

// The mean grey level, 0 to 255, of the face's middle.
double FaceBrightness(const RgbImage& chip);

}  // namespace vantorel::service
