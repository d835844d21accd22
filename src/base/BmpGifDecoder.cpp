#include <limits>
#include <memory>

#include <stb/stb_image.h>

#include "base/PictureFormats.h"

namespace vantorel::picture {

std::optional<RgbImage> DecodeBmpOrGif(const Bytes& data) {
  if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  const int size = static_cast<int>(data.size());
  int width = 0, height = 0, channels = 0;
  // The header first, so an oversized picture is refused before its pixels exist.
  if (!stbi_info_from_memory(data.data(), size, &width, &height, &channels) || !AcceptableSize(width, height))
    return std::nullopt;
  const std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
      stbi_load_from_memory(data.data(), size, &width, &height, &channels, 4), stbi_image_free);
  if (!rgba || !AcceptableSize(width, height)) return std::nullopt;
  return LaidOnWhite(width, height, rgba.get());
}

}  // namespace vantorel::picture
