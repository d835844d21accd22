#pragma once
// Decodes the picture files the program handles into 8-bit RGB, turned
// upright as their EXIF orientation says.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/PixelBudget.h"
#include "base/Text.h"

namespace vantorel {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 3 bytes, rows top to bottom
  PixelLease lease = {};  // decoded pictures count against the process's budget of pixel bytes while they live
};

// Pictures above this many pixels are refused rather than decoded.
inline constexpr std::int64_t kMaxPicturePixels = 64 * 1024 * 1024;

// More scans than this is no camera's or editor's output but a way to make
// decoding cost many times what the pixels do.
inline constexpr int kMaxJpegScans = 100;

// The formats DecodePicture takes, as users would name them.
inline constexpr const char* kPictureFormatsTaken = "JPEG, PNG, BMP, GIF, WebP";

// The format is told by the leading bytes, not by a file name: JPEG
// (baseline, progressive, greyscale, CMYK), PNG (any depth, palette, alpha
// laid on white), BMP, GIF (its first frame) and WebP. Transparent parts are
// laid on white. Corrupt or truncated data (a BMP or GIF with fewer pixels
// than its header announces too), progressive JPEGs of more than
// kMaxJpegScans scans, other formats, oversized pictures and pictures past
// the budget of pixel bytes give nothing.
std::optional<RgbImage> DecodePicture(const Bytes& data);

}  // namespace vantorel
