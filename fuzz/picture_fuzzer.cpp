// Arbitrary bytes as a picture, as the service and the window receive them:
// decoding either fails or gives a whole picture within the pixel cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto picture = vantorel::DecodePicture(vantorel::Bytes(data, data + size));
  if (!picture) return 0;
  const auto pixels = static_cast<std::int64_t>(picture->width) * picture->height;
  if (picture->width <= 0 || picture->height <= 0 || pixels > vantorel::kMaxPicturePixels ||
      picture->pixels.size() != static_cast<std::size_t>(pixels) * 3)
    std::abort();
  return 0;
}
