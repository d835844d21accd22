#include <algorithm>
#include <array>
#include <bit>

#include "base/PictureFormats.h"

namespace vantorel::picture {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;

// One colour channel of a 16- or 32-bit pixel, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t top = 0;  // the largest value under the mask

  static Channel Of(std::uint32_t mask) {
    if (mask == 0) return {};
    const int shift = std::countr_zero(mask);
    return {mask, shift, mask >> shift};
  }
  int Read(std::uint32_t pixel) const {
    return static_cast<int>((static_cast<std::uint64_t>((pixel & mask) >> shift) * 255 + top / 2) / top);
  }
};

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
};

// What the headers say, checked against the data before any pixel exists.
struct BmpLayout {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool topDown = false;
  int bitsPerPixel = 0;
  std::size_t pixelsAt = 0;
  std::size_t stride = 0;  // rows are padded to four bytes
  Channel red, green, blue, alpha;
  // Entries a file leaves out stay black, never whatever memory held.
  std::array<Rgb, 256> palette{};
};

// The palette fills the room between the headers and the pixels, up to
// the entries the pixels can name; a palette picture without one is broken.
bool ReadPalette(const Bytes& data, std::size_t at, std::size_t entrySize, BmpLayout& layout) {
  const std::size_t room = (layout.pixelsAt - at) / entrySize;
  const std::size_t count = std::min<std::size_t>(room, std::size_t{1} << layout.bitsPerPixel);
  for (std::size_t i = 0; i < count; ++i, at += entrySize)
    layout.palette[i] = {data[at + 2], data[at + 1], data[at]};
  return count > 0;
}

// Masks of 16- and 32-bit pixels: in the header from its version 3 on,
// after a version 1 header for bit fields, fixed for uncompressed pixels.
bool ReadMasks(const Bytes& data, std::uint32_t headerSize, std::uint32_t compression, BmpLayout& layout) {
  std::array<std::uint32_t, 4> masks{};
  if (compression == kUncompressed) {
    masks = layout.bitsPerPixel == 16 ? std::array<std::uint32_t, 4>{0x7C00, 0x03E0, 0x001F, 0}
                                      : std::array<std::uint32_t, 4>{0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  } else {
    const std::size_t at = kFileHeaderSize + 40;
    const std::size_t count = headerSize >= 56 ? 4 : 3;
    if (headerSize == 40 && layout.pixelsAt < at + 12) return false;
    for (std::size_t i = 0; i < count; ++i) masks[i] = Le32(data, at + 4 * i);
  }
  layout.red = Channel::Of(masks[0]);
  layout.green = Channel::Of(masks[1]);
  layout.blue = Channel::Of(masks[2]);
  layout.alpha = Channel::Of(masks[3]);
  return masks[0] && masks[1] && masks[2];
}

// The palette or the masks that turn the bits per pixel into colours.
bool ReadColours(const Bytes& data, std::uint32_t headerSize, std::uint32_t compression, BmpLayout& layout) {
  switch (layout.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
      return compression == kUncompressed &&
             ReadPalette(data, kFileHeaderSize + headerSize, headerSize == 12 ? 3 : 4, layout);
    case 24: return compression == kUncompressed;
    case 16:
    case 32:
      return (compression == kUncompressed || compression == kBitFields) &&
             ReadMasks(data, headerSize, compression, layout);
    default: return false;
  }
}

// Every row must be there, the last one without its padding.
bool HoldsEveryRow(const Bytes& data, const BmpLayout& layout) {
  const auto rowBytes = static_cast<std::uint64_t>(layout.width * layout.bitsPerPixel + 7) / 8;
  const std::uint64_t stored = data.size() - layout.pixelsAt;
  return stored >= rowBytes && (stored - rowBytes) / layout.stride >= static_cast<std::uint64_t>(layout.height - 1);
}

std::optional<BmpLayout> ReadLayout(const Bytes& data) {
  if (data.size() < kFileHeaderSize + 16) return std::nullopt;
  BmpLayout layout;
  layout.pixelsAt = Le32(data, 10);
  const std::uint32_t headerSize = Le32(data, 14);
  if (headerSize != 12 && headerSize != 40 && headerSize != 56 && headerSize != 108 && headerSize != 124)
    return std::nullopt;
  const std::size_t headerEnd = kFileHeaderSize + headerSize;
  if (data.size() < headerEnd || layout.pixelsAt < headerEnd || layout.pixelsAt > data.size()) return std::nullopt;
  const bool core = headerSize == 12;
  // Sizes are signed from the 40-byte header on; a negative height means rows stored top down.
  const auto size = [&](std::size_t coreAt, std::size_t at) -> std::int64_t {
    if (core) return Le16(data, coreAt);
    return static_cast<std::int32_t>(Le32(data, at));
  };
  layout.width = size(18, 18);
  const std::int64_t height = size(20, 22);
  layout.topDown = height < 0;
  layout.height = height < 0 ? -height : height;
  const std::uint32_t planes = Le16(data, core ? 22 : 26);
  layout.bitsPerPixel = static_cast<int>(Le16(data, core ? 24 : 28));
  const std::uint32_t compression = core ? kUncompressed : Le32(data, 30);
  if (planes != 1 || layout.width <= 0 || layout.height <= 0) return std::nullopt;
  if (!ReadColours(data, headerSize, compression, layout)) return std::nullopt;
  layout.stride = static_cast<std::size_t>((layout.width * layout.bitsPerPixel + 31) / 32 * 4);
  if (!HoldsEveryRow(data, layout)) return std::nullopt;
  return layout;
}

std::uint32_t PixelValue(const std::uint8_t* row, std::int64_t x, int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return row[x / 8] >> (7 - x % 8) & 1;
    case 4: return row[x / 2] >> (x % 2 ? 0 : 4) & 15;
    case 8: return row[x];
    case 16: return static_cast<std::uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
    default: {
      const std::uint8_t* p = row + 4 * x;
      return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24;
    }
  }
}

// Writers leave the alpha byte of 32-bit pixels at 0 when they mean no
// transparency: a picture whose every alpha is 0 is taken as opaque.
bool AnyAlpha(const Bytes& data, const BmpLayout& layout) {
  if (!layout.alpha.mask) return false;
  for (std::int64_t y = 0; y < layout.height; ++y) {
    const std::uint8_t* row = data.data() + layout.pixelsAt + y * layout.stride;
    for (std::int64_t x = 0; x < layout.width; ++x)
      if (PixelValue(row, x, layout.bitsPerPixel) & layout.alpha.mask) return true;
  }
  return false;
}

Rgb PixelColour(const std::uint8_t* row, std::int64_t x, const BmpLayout& layout, bool alpha) {
  if (layout.bitsPerPixel == 24) return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
  const std::uint32_t value = PixelValue(row, x, layout.bitsPerPixel);
  if (layout.bitsPerPixel <= 8) return layout.palette[value];
  const int opacity = alpha ? layout.alpha.Read(value) : 255;
  return {OnWhite(layout.red.Read(value), opacity), OnWhite(layout.green.Read(value), opacity),
          OnWhite(layout.blue.Read(value), opacity)};
}

void DecodeRow(const std::uint8_t* row, const BmpLayout& layout, bool alpha, std::uint8_t* out) {
  for (std::int64_t x = 0; x < layout.width; ++x, out += 3) {
    const Rgb colour = PixelColour(row, x, layout, alpha);
    out[0] = colour.red;
    out[1] = colour.green;
    out[2] = colour.blue;
  }
}

}  // namespace

std::optional<RgbImage> DecodeBmp(const Bytes& data) {
  const auto layout = ReadLayout(data);
  if (!layout) return std::nullopt;
  auto lease = ReserveSize(layout->width, layout->height, kRgbBytes);
  if (!lease) return std::nullopt;
  const int width = static_cast<int>(layout->width);
  const int height = static_cast<int>(layout->height);
  RgbImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3),
                 std::move(*lease)};
  const bool alpha = AnyAlpha(data, *layout);
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom to top unless the height is negative.
    const std::int64_t stored = layout->topDown ? y : height - 1 - y;
    DecodeRow(data.data() + layout->pixelsAt + stored * layout->stride, *layout, alpha,
              image.pixels.data() + static_cast<std::size_t>(y) * width * 3);
  }
  return image;
}

}  // namespace vantorel::picture
