/*
 * Makes altered versions of an RGB picture for tests: a left-right mirror, a grey copy, a square
 * cut centred on a face, and a reduced copy. Pixels are three bytes each, row after row, which
 * every loop here indexes as (y * width + x) * 3. Reduced first shrinks by whole blocks, calling
 * itself until the remaining reduction is under a factor of four, then finishes with one bilinear
 * Sample.
 */
#include "PictureVersions.h"

#include <algorithm>

#include "service/recognition/ImageSampling.h"

namespace vantorel::test {

using namespace service;


// Starts from a full copy for its size, then writes each pixel x of a row from pixel width - 1 -
// x.
RgbImage Mirrored(const RgbImage& picture) {
  RgbImage out = picture;
  for (int y = 0; y < picture.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * picture.width;
    for (int x = 0; x < picture.width; ++x)
      std::copy_n(&picture.pixels[(row + picture.width - 1 - x) * 3], 3, &out.pixels[(row + x) * 3]);
  }
  return out;
}

RgbImage Greyed(RgbImage picture) {
  // The i + 2 bound stops before a trailing partial pixel.
  for (std::size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
    // Luma weights summing to 1, rounded half up: pure red 255 gives 76.245 + 0.5, so 76.
    const auto grey = static_cast<std::uint8_t>(
        0.299 * picture.pixels[i] + 0.587 * picture.pixels[i + 1] + 0.114 * picture.pixels[i + 2] + 0.5);
    std::fill_n(&picture.pixels[i], 3, grey);
  }
  return picture;
}

RgbImage CutAround(const RgbImage& picture, const FaceLocation& face, double share, int size) {
  // The square's side is share times the face's larger side, centred on the face's centre.
  const double side = share * std::max(face.width, face.height);
  return SampleSquare(picture, face.left + face.width / 2 - side / 2, face.top + face.height / 2 - side / 2, side,
                      size);
}

RgbImage Reduced(const RgbImage& picture, double factor) {
  // Averaging blocks first, as picture programs do, keeps fine detail from aliasing.
  const int block = static_cast<int>(1 / factor / 2);
  if (block > 1) return Reduced(ShrinkByBlocks(picture, block), factor * block);
  AffineMap map;
  map.xx = map.yy = 1 / factor;
  // The offset puts each output pixel at the centre of the source area it covers: factor 0.5 gives
  // scale 2 and offset 0.5, between source pixels 0 and 1.
  map.x0 = map.y0 = (1 / factor - 1) / 2;
  // Each side is kept at least one pixel, even for tiny pictures or factors.
  return Sample(picture, map, std::max(1, static_cast<int>(picture.width * factor)),
                std::max(1, static_cast<int>(picture.height * factor)));
}

}  // namespace vantorel::test
