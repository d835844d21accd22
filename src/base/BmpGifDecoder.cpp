/*
 * Decodes BMP or GIF data with stb_image into an RGB picture. It reads the header's size first and
 * takes a size lease before any pixels are decoded.
 */
#include <limits>
#include <memory>

#include <stb/stb_image.h>

#include "base/PictureFormats.h"

namespace vantorel::picture {

std::optional<RgbImage> DecodeBmpOrGif(const Bytes& data) {
  // stb_image takes the length as an int, so data longer than INT_MAX bytes is refused rather than
  // truncated.
  if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  const int size = static_cast<int>(data.size());
  int width = 0, height = 0, channels = 0;
  // The header first, so an oversized picture is refused before its pixels exist.
  if (!stbi_info_from_memory(data.data(), size, &width, &height, &channels)) return std::nullopt;
  auto lease = ReserveSize(width, height);
  if (!lease) return std::nullopt;
  // If the full decode reports a different size than the header did, it is refused, so the pixels
  // always match the lease taken for the header's size.
  const int expectedWidth = width, expectedHeight = height;
  const std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
      stbi_load_from_memory(data.data(), size, &width, &height, &channels, 4), stbi_image_free);
  if (!rgba || width != expectedWidth || height != expectedHeight) return std::nullopt;
  return LaidOnWhite(width, height, rgba.get(), std::move(*lease));
}

}  // namespace vantorel::picture
