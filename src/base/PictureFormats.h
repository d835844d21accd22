#pragma once
// One decoder per picture format, behind DecodePicture. Each refuses a
// picture over kMaxPicturePixels, or past the budget of pixel bytes, before
// it allocates the pixels.
#include <cstdint>
#include <optional>

#include "base/PictureDecoder.h"

namespace vantorel::picture {

enum class PictureFormat { Jpeg, Png, Webp, Bmp, Gif };

// The format `data` is in, told from its first bytes alone; nothing for one
// that no decoder here takes.
std::optional<PictureFormat> SniffFormat(const Bytes& data);

inline constexpr int kRgbBytes = 3;
inline constexpr int kRgbaBytes = 4;

// A lease on `bytesPerPixel` for each of the picture's pixels when its size
// is acceptable and they fit in the process's budget, nothing otherwise.
std::optional<PixelLease> ReserveSize(std::int64_t width, std::int64_t height, int bytesPerPixel);

// A colour of `alpha` (255 opaque) laid on white.
inline std::uint8_t OnWhite(int colour, int alpha) {
  return static_cast<std::uint8_t>((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

// RGB of RGBA pixels, their transparent parts laid on white.
RgbImage LaidOnWhite(int width, int height, const std::uint8_t* rgba, PixelLease lease);

// Little-endian numbers of a header whose size the caller has checked.
inline std::uint32_t Le16(const Bytes& data, std::size_t at) {
  return static_cast<std::uint32_t>(data[at] | data[at + 1] << 8);
}
inline std::uint32_t Le32(const Bytes& data, std::size_t at) { return Le16(data, at) | Le16(data, at + 2) << 16; }

std::optional<RgbImage> DecodeJpeg(const Bytes& data);
std::optional<RgbImage> DecodePng(const Bytes& data);
std::optional<RgbImage> DecodeWebp(const Bytes& data);
// Uncompressed or bit-field BMP.
std::optional<RgbImage> DecodeBmp(const Bytes& data);
// The first frame of a GIF.
std::optional<RgbImage> DecodeGif(const Bytes& data);

}  // namespace vantorel::picture
