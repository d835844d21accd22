/*
 * Measures an aligned face chip's brightness and sharpness from the grey values of its middle
 * square, which one shared helper cuts out so both measures look at the same pixels.
 */
#include "Sharpness.h"

#include <cmath>
#include <vector>

namespace vantorel::service {

namespace {

// The grey values of the chip's middle, `size` x `size`: its border is
// background and padding. Empty for a chip too small or not square.
std::vector<double> MiddleGrey(const RgbImage& chip, int& size) {
  // A fifth of the side is dropped on each edge: a 150-pixel chip keeps its middle 90 x 90 from
  // offset 30, while a chip narrower than 3 pixels keeps too little and gives nothing.
  const int margin = chip.width / 5;
  size = chip.width - 2 * margin;
  if (size < 3 || chip.height != chip.width) return {};
  std::vector<double> gray(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const std::uint8_t* rgb = chip.pixels.data() + (static_cast<std::size_t>(y + margin) * chip.width + x + margin) * 3;
      // Pixels are read as packed RGB rows of three bytes each; the weights are the Rec. 601 luma
      // ones.
      gray[static_cast<std::size_t>(y) * size + x] = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
    }
  return gray;
}

}  // namespace

double FaceBrightness(const RgbImage& chip) {
  int size = 0;
  const std::vector<double> gray = MiddleGrey(chip, size);
  if (gray.empty()) return 0;
  double sum = 0;
  for (double value : gray) sum += value;
  return sum / static_cast<double>(gray.size());
}

double FaceSharpness(const RgbImage& chip) {
  int size = 0;
  const std::vector<double> gray = MiddleGrey(chip, size);
  if (gray.empty()) return 0;
  double sum = 0, sumSquares = 0, detail = 0;
  for (double value : gray) {
    sum += value;
    sumSquares += value * value;
  }
  // The Laplacian needs all four neighbours, so only the inner (size - 2) squared pixels count,
  // and that is what the per-pixel mean divides by.
  for (int y = 1; y + 1 < size; ++y)
    for (int x = 1; x + 1 < size; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * size + x;
      const double laplacian = 4 * gray[at] - gray[at - 1] - gray[at + 1] - gray[at - size] - gray[at + size];
      detail += laplacian * laplacian;
    }
  const double pixels = static_cast<double>(gray.size());
  const double variance = sumSquares / pixels - (sum / pixels) * (sum / pixels);
  const double detailPerPixel = detail / ((size - 2.0) * (size - 2.0));
  // The 1 added to the variance keeps a flat chip, with variance 0 and Laplacian 0, at a score of
  // 0 instead of dividing by zero.
  return std::sqrt(detailPerPixel / (variance + 1.0));
}

}  // namespace vantorel::service
