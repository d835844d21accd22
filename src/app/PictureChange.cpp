/*
 * Reduces an RGB picture to a 32 by 24 grid of mean grey levels, and DifferenceFrom compares two
 * such grids block by block. A picture smaller than the grid yields an empty likeness.
 */
#include "app/PictureChange.h"

#include <cmath>
#include <cstddef>

namespace vantorel {
namespace {

constexpr int kColumns = 32;
constexpr int kRows = 24;

}  // namespace

PictureLikeness PictureLikeness::Of(const RgbImage& picture) {
  PictureLikeness likeness;
  if (picture.width < kColumns || picture.height < kRows) return likeness;
  likeness.blocks_.assign(kColumns * kRows, 0.0f);
  std::vector<int> counts(kColumns * kRows, 0);
  for (int y = 0; y < picture.height; ++y) {
    // For a 640×480 picture, pixel (100, 240) falls in row 240*24/480 = 12 and column 100*32/640 =
    // 5, which is block 12*32+5 = 389.
    const int row = y * kRows / picture.height;
    const std::uint8_t* pixel = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width * 3;
    for (int x = 0; x < picture.width; ++x, pixel += 3) {
      const int block = row * kColumns + x * kColumns / picture.width;
      likeness.blocks_[block] += 0.299f * pixel[0] + 0.587f * pixel[1] + 0.114f * pixel[2];
      ++counts[block];
    }
  }
  // Since the picture is at least as large as the grid, every block receives at least one pixel,
  // so no count is zero.
  for (std::size_t i = 0; i < counts.size(); ++i) likeness.blocks_[i] /= static_cast<float>(counts[i]);
  return likeness;
}

double PictureLikeness::DifferenceFrom(const PictureLikeness& other) const {
  if (blocks_.empty() || other.blocks_.size() != blocks_.size()) return 255;
  double sum = 0;
  for (std::size_t i = 0; i < blocks_.size(); ++i) sum += std::fabs(blocks_[i] - other.blocks_[i]);
  return sum / static_cast<double>(blocks_.size());
}

}  // namespace vantorel
