#include "base/PictureDecoder.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "base/PictureFormats.h"
#include "base/PictureOrientation.h"

namespace vantorel {
namespace picture {

std::optional<PixelLease> ReserveSize(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0 || width * height > kMaxPicturePixels) return std::nullopt;
  return ReservePixels(width * height);
}

RgbImage LaidOnWhite(int width, int height, const std::uint8_t* rgba, PixelLease lease) {
  RgbImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3),
                 std::move(lease)};
  std::uint8_t* out = image.pixels.data();
  for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i, rgba += 4, out += 3) {
    const int alpha = rgba[3];
    for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((rgba[c] * alpha + 255 * (255 - alpha) + 127) / 255);
  }
  return image;
}

}  // namespace picture

namespace {

bool StartsWith(const Bytes& data, std::initializer_list<std::uint8_t> prefix) {
  return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

std::optional<RgbImage> DecodeByFormat(const Bytes& data) {
  if (StartsWith(data, {0xFF, 0xD8, 0xFF})) return picture::DecodeJpeg(data);
  if (StartsWith(data, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return picture::DecodePng(data);
  if (data.size() >= 12 && StartsWith(data, {'R', 'I', 'F', 'F'}) && std::memcmp(data.data() + 8, "WEBP", 4) == 0)
    return picture::DecodeWebp(data);
  if (StartsWith(data, {'B', 'M'}) || StartsWith(data, {'G', 'I', 'F', '8'})) return picture::DecodeBmpOrGif(data);
  return std::nullopt;
}

}  // namespace

std::optional<RgbImage> DecodePicture(const Bytes& data) {
  auto image = DecodeByFormat(data);
  if (!image) return std::nullopt;
  return picture::Upright(std::move(*image), picture::ExifOrientation(data));
}

}  // namespace vantorel
