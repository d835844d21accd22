/*
 * Decodes a still WebP picture into the program's RGB picture: libwebp's feature probe comes
 * first, then a direct RGB decode or, for a picture with alpha, an RGBA decode handed to
 * LaidOnWhite. Every buffer size first goes through ReserveSize, and a failed probe, reservation
 * or decode gives nothing.
 */
#include <webp/decode.h>

#include "base/PictureFormats.h"

namespace vantorel::picture {

std::optional<RgbImage> DecodeWebp(const Bytes& data) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK) return std::nullopt;
  // An animated file gives nothing.
  if (features.has_animation) return std::nullopt;
  auto lease = ReserveSize(features.width, features.height, kRgbBytes);
  // libwebp decodes a lossless picture whole into 32-bit ARGB before it converts it.
  constexpr int kLossless = 2;
  // A lossy picture asks for 0 bytes per pixel here, so only a lossless one reserves room for
  // libwebp's ARGB buffer.
  const auto argbLease = ReserveSize(features.width, features.height, features.format == kLossless ? 4 : 0);
  if (!lease || !argbLease) return std::nullopt;
  const int width = features.width;
  const int height = features.height;
  if (!features.has_alpha) {
    RgbImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3),
                   std::move(*lease)};
    if (!WebPDecodeRGBInto(data.data(), data.size(), image.pixels.data(), image.pixels.size(), width * 3))
      return std::nullopt;
    return image;
  }
  const auto rgbaLease = ReserveSize(width, height, kRgbaBytes);
  if (!rgbaLease) return std::nullopt;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  if (!WebPDecodeRGBAInto(data.data(), data.size(), rgba.data(), rgba.size(), width * 4)) return std::nullopt;
  return LaidOnWhite(width, height, rgba.data(), std::move(*lease));
}

}  // namespace vantorel::picture
