#include <algorithm>
#include <string_view>

#include "base/GifLzw.h"
#include "base/PictureFormats.h"

namespace vantorel::picture {
namespace {

constexpr std::size_t kScreenHeaderSize = 13;
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kGraphicControl = 0xF9;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kHasPalette = 0x80;
constexpr std::uint8_t kInterlaced = 0x40;

// The first frame as its blocks describe it. It is the picture: the logical
// screen around it would be made-up background, and a GIF of a few bytes
// could claim a screen of many megapixels around a frame of one pixel.
struct GifFrame {
  int canvasWidth = 0;  // the logical screen: the frame must lie within it, and it within the pixel limit
  int canvasHeight = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  std::size_t paletteAt = 0;
  int paletteSize = 0;
  int transparent = -1;  // the colour index left see-through, if any
  int minCodeBits = 0;
  std::size_t blocks = 0;  // the first data sub-block
};

// Past a run of sub-blocks; nothing when the data ends before its terminator.
std::optional<std::size_t> SkipSubBlocks(const Bytes& data, std::size_t at) {
  while (at < data.size()) {
    const std::size_t length = data[at];
    if (length == 0) return at + 1;
    at += 1 + length;
  }
  return std::nullopt;
}

// A palette flag's palette: where it starts and how many colours it has,
// advancing `at` past it.
void ReadPalette(std::uint8_t flags, std::size_t& at, GifFrame& frame) {
  if (!(flags & kHasPalette)) return;
  frame.paletteAt = at;
  frame.paletteSize = 2 << (flags & 7);
  at += 3 * static_cast<std::size_t>(frame.paletteSize);
}

bool ReadImageDescriptor(const Bytes& data, std::size_t at, GifFrame& frame) {
  if (at + 9 > data.size()) return false;
  frame.left = static_cast<int>(Le16(data, at));
  frame.top = static_cast<int>(Le16(data, at + 2));
  frame.width = static_cast<int>(Le16(data, at + 4));
  frame.height = static_cast<int>(Le16(data, at + 6));
  const std::uint8_t flags = data[at + 8];
  frame.interlaced = flags & kInterlaced;
  at += 9;
  ReadPalette(flags, at, frame);  // the frame's own palette, used instead of the global one
  if (at >= data.size()) return false;
  frame.minCodeBits = data[at];
  frame.blocks = at + 1;
  const std::int64_t screenPixels = static_cast<std::int64_t>(frame.canvasWidth) * frame.canvasHeight;
  const bool onItsScreen = frame.width > 0 && frame.height > 0 && frame.left + frame.width <= frame.canvasWidth &&
                           frame.top + frame.height <= frame.canvasHeight && screenPixels <= kMaxPicturePixels;
  return onItsScreen && frame.paletteSize > 0 && frame.minCodeBits >= 1 && frame.minCodeBits < GifLzw::kMaxCodeBits &&
         SkipSubBlocks(data, frame.blocks);
}

std::optional<GifFrame> ReadFirstFrame(const Bytes& data) {
  if (data.size() < kScreenHeaderSize) return std::nullopt;
  const std::string_view version(reinterpret_cast<const char*>(data.data()), 6);
  if (version != "GIF87a" && version != "GIF89a") return std::nullopt;
  GifFrame frame;
  frame.canvasWidth = static_cast<int>(Le16(data, 6));
  frame.canvasHeight = static_cast<int>(Le16(data, 8));
  std::size_t at = kScreenHeaderSize;
  ReadPalette(data[10], at, frame);
  // Extensions may come first; the one for graphic control says which colour is transparent.
  while (at + 1 < data.size() && data[at] == kExtension) {
    const std::size_t body = at + 2;
    if (data[at + 1] == kGraphicControl && body + 5 <= data.size() && data[body] >= 4 && (data[body + 1] & 1))
      frame.transparent = data[body + 4];
    const auto next = SkipSubBlocks(data, body);
    if (!next) return std::nullopt;
    at = *next;
  }
  if (at >= data.size() || data[at] != kImage || !ReadImageDescriptor(data, at + 1, frame)) return std::nullopt;
  return frame;
}

// Whether the code stream holds a colour for every pixel of the frame:
// counted before the pixels get room, so a cut stream costs no memory.
bool HoldsEveryPixel(const Bytes& data, const GifFrame& frame) {
  GifLzw codes(data, frame.blocks, frame.minCodeBits);
  const std::int64_t needed = static_cast<std::int64_t>(frame.width) * frame.height;
  for (std::int64_t found = 0; found < needed;) {
    const int length = codes.Next();
    if (length <= 0) return false;
    found += length;
  }
  return true;
}

// Frame pixels in stream order, to their places in the picture: interlaced
// frames store every 8th row from row 0, then from row 4, every 4th from
// row 2 and every 2nd from row 1.
class FramePainter {
 public:
  FramePainter(const Bytes& data, const GifFrame& frame, RgbImage& image)
      : data_(data), frame_(frame), image_(image) {}

  bool Done() const { return row_ >= frame_.height; }

  void Paint(const std::uint8_t* indices, int count) {
    for (int i = 0; i < count && !Done(); ++i) {
      Put(indices[i]);
      if (++column_ == frame_.width) NextRow();
    }
  }

 private:
  struct Pass {
    int first, step;
  };
  static constexpr Pass kPasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

  // Transparent pixels, and indices past the palette, stay white.
  void Put(std::uint8_t index) {
    if (index >= frame_.paletteSize || index == frame_.transparent) return;
    const std::size_t pixel = static_cast<std::size_t>(row_) * frame_.width + static_cast<std::size_t>(column_);
    const std::uint8_t* colour = data_.data() + frame_.paletteAt + 3 * static_cast<std::size_t>(index);
    std::copy(colour, colour + 3, image_.pixels.begin() + static_cast<std::ptrdiff_t>(pixel * 3));
  }

  void NextRow() {
    column_ = 0;
    if (!frame_.interlaced) {
      ++row_;
      return;
    }
    row_ += kPasses[pass_].step;
    while (row_ >= frame_.height && pass_ + 1 < 4) row_ = kPasses[++pass_].first;
  }

  const Bytes& data_;
  const GifFrame& frame_;
  RgbImage& image_;
  int row_ = 0;
  int column_ = 0;
  int pass_ = 0;
};

void PaintFrame(const Bytes& data, const GifFrame& frame, RgbImage& image) {
  GifLzw codes(data, frame.blocks, frame.minCodeBits);
  FramePainter painter(data, frame, image);
  std::array<std::uint8_t, 1 << GifLzw::kMaxCodeBits> string;
  for (int length = codes.Next(); length > 0 && !painter.Done(); length = codes.Next()) {
    codes.CopyString(string.data());
    painter.Paint(string.data(), length);
  }
}

}  // namespace

std::optional<RgbImage> DecodeGif(const Bytes& data) {
  const auto frame = ReadFirstFrame(data);
  if (!frame || !HoldsEveryPixel(data, *frame)) return std::nullopt;
  auto lease = ReserveSize(frame->width, frame->height, kRgbBytes);
  if (!lease) return std::nullopt;
  // Transparent pixels show white.
  RgbImage image{frame->width, frame->height,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(frame->width) * frame->height * 3, 255),
                 std::move(*lease)};
  PaintFrame(data, *frame, image);
  return image;
}

}  // namespace vantorel::picture
