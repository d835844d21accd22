#pragma once
// One decoder per picture format, behind DecodePicture. Each refuses a
// picture over kMaxPicturePixels before it allocates the pixels.
#include <cstdint>
#include <optional>

#include "base/PictureDecoder.h"

namespace vantorel::picture {

bool AcceptableSize(std::int64_t width, std::int64_t height);

// RGB of RGBA pixels, their transparent parts laid on white.
RgbImage LaidOnWhite(int width, int height, const std::uint8_t* rgba);

std::optional<RgbImage> DecodeJpeg(const Bytes& data);
std::optional<RgbImage> DecodePng(const Bytes& data);
std::optional<RgbImage> DecodeWebp(const Bytes& data);
// BMP and GIF (first frame).
std::optional<RgbImage> DecodeBmpOrGif(const Bytes& data);

}  // namespace vantorel::picture
