#pragma once
// One decoder per picture format, behind DecodePicture. Each refuses a
// picture over kMaxPicturePixels, or past the pixel budget, before it
// allocates the pixels.
#include <cstdint>
#include <optional>

#include "base/PictureDecoder.h"

namespace vantorel::picture {

enum class PictureFormat { Jpeg, Png, Webp, Bmp, Gif };

// The format `data` is in, told from its first bytes alone; nothing for one
// that no decoder here takes.
std::optional<PictureFormat> SniffFormat(const Bytes& data);

// A lease on the picture's pixels when its size is acceptable and fits in
// the process's budget, nothing otherwise.
std::optional<PixelLease> ReserveSize(std::int64_t width, std::int64_t height);

// RGB of RGBA pixels, their transparent parts laid on white.
RgbImage LaidOnWhite(int width, int height, const std::uint8_t* rgba, PixelLease lease);

std::optional<RgbImage> DecodeJpeg(const Bytes& data);
std::optional<RgbImage> DecodePng(const Bytes& data);
std::optional<RgbImage> DecodeWebp(const Bytes& data);
// BMP and GIF (first frame).
std::optional<RgbImage> DecodeBmpOrGif(const Bytes& data);

}  // namespace vantorel::picture
