#include <png.h>

#include "base/PictureFormats.h"

namespace vantorel::picture {

std::optional<RgbImage> DecodePng(const Bytes& data) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) return std::nullopt;
  // Transparency is laid on white by LaidOnWhite, as for the other formats;
  // libpng's own compositing works in linear light and gives other colours.
  const bool alpha = png.format & PNG_FORMAT_FLAG_ALPHA;
  auto lease = ReserveSize(png.width, png.height, kRgbBytes);
  // The RGBA rows libpng writes before they are laid on white.
  auto rgba = alpha ? ReserveSize(png.width, png.height, kRgbaBytes) : std::optional<PixelLease>(PixelLease());
  if (!lease || !rgba) {
    png_image_free(&png);
    return std::nullopt;
  }
  png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const int width = static_cast<int>(png.width);
  const int height = static_cast<int>(png.height);
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
  // libpng warns about damaged or missing data and carries on with made-up pixels.
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) || (png.warning_or_error & PNG_IMAGE_WARNING)) {
    png_image_free(&png);
    return std::nullopt;
  }
  if (alpha) return LaidOnWhite(width, height, pixels.data(), std::move(*lease));
  return RgbImage{width, height, std::move(pixels), std::move(*lease)};
}

}  // namespace vantorel::picture
