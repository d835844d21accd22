/*
 * Tells a picture's format from its leading bytes, hands the data to that format's decoder, then
 * reads the EXIF orientation and turns the decoded picture upright. It also holds two helpers the
 * per-format decoders share: ReserveSize, which checks the size and leases the pixel bytes before
 * anything is allocated, and LaidOnWhite, which flattens RGBA onto white.
 */
#include "base/PictureDecoder.h"

#include <cstring>
#include <string_view>

#include "base/PictureFormats.h"
#include "base/PictureOrientation.h"

namespace vantorel {
namespace picture {

std::optional<PixelLease> ReserveSize(std::int64_t width, std::int64_t height, int bytesPerPixel) {
  // The pixel count is checked before bytesPerPixel multiplies it; 8192x8192 is exactly
  // kMaxPicturePixels and passes, leasing 201326592 bytes for RGB.
  if (width <= 0 || height <= 0 || width * height > kMaxPicturePixels) return std::nullopt;
  return ReservePixelBytes(width * height * bytesPerPixel);
}

RgbImage LaidOnWhite(int width, int height, const std::uint8_t* rgba, PixelLease lease) {
  // The lease moves into the image, so its bytes stay counted for as long as the image lives.
  RgbImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3),
                 std::move(lease)};
  std::uint8_t* out = image.pixels.data();
  for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i, rgba += 4, out += 3) {
    // Half-transparent black, OnWhite(0, 128), gives (0 + 255 * 127 + 127) / 255 = 127.
    for (int c = 0; c < 3; ++c) out[c] = OnWhite(rgba[c], rgba[3]);
  }
  return image;
}

namespace {

// Whether `data` holds `mark` at `at`.
bool HasAt(const Bytes& data, std::string_view mark, std::size_t at = 0) {
  // The size check comes first so memcmp never reads past the end: 10 bytes cannot hold "WEBP" at
  // 8.
  return data.size() >= at + mark.size() && std::memcmp(data.data() + at, mark.data(), mark.size()) == 0;
}

}  // namespace

std::optional<PictureFormat> SniffFormat(const Bytes& data) {
  if (HasAt(data, "\xFF\xD8\xFF")) return PictureFormat::Jpeg;
  if (HasAt(data, "\x89PNG\r\n\x1A\n")) return PictureFormat::Png;
  // RIFF alone also starts other containers, so "WEBP" at offset 8 must match too.
  if (HasAt(data, "RIFF") && HasAt(data, "WEBP", 8)) return PictureFormat::Webp;
  if (HasAt(data, "BM")) return PictureFormat::Bmp;
  if (HasAt(data, "GIF8")) return PictureFormat::Gif;
  return std::nullopt;
}

}  // namespace picture

namespace {

std::optional<RgbImage> DecodeByFormat(const Bytes& data) {
  const auto format = picture::SniffFormat(data);
  if (!format) return std::nullopt;
  switch (*format) {
    case picture::PictureFormat::Jpeg: return picture::DecodeJpeg(data);
    case picture::PictureFormat::Png: return picture::DecodePng(data);
    case picture::PictureFormat::Webp: return picture::DecodeWebp(data);
    case picture::PictureFormat::Bmp: return picture::DecodeBmp(data);
    case picture::PictureFormat::Gif: return picture::DecodeGif(data);
  }
  return std::nullopt;
}

}  // namespace

std::optional<RgbImage> DecodePicture(const Bytes& data) {
  auto image = DecodeByFormat(data);
  if (!image) return std::nullopt;
  const int orientation = picture::ExifOrientation(data);
  if (orientation == 1) return image;
  // Turning makes a copy; both count while they exist.
  const auto turned = ReservePixelBytes(static_cast<std::int64_t>(image->pixels.size()));
  if (!turned) return std::nullopt;
  return picture::Upright(std::move(*image), orientation);
}

}  // namespace vantorel
