// BMP and GIF data that does not hold what its headers announce: refused
// before room is made for the pixels, never filled in with made-up ones.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/PictureDecoder.h"
#include "tests/support/TestPictures.h"

namespace vantorel {
namespace {

using test::kGifOnePixel;
using test::MakeBmp;
using test::MakeGif;

Bytes Cut(const Bytes& data, std::size_t size) { return Bytes(data.begin(), data.begin() + static_cast<long>(size)); }

// The GIF with its logical screen set to `width` x `height`.
Bytes OnScreen(Bytes gif, int width, int height) {
  const Bytes screen = {static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                        static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8)};
  std::copy(screen.begin(), screen.end(), gif.begin() + 6);
  return gif;
}

TEST(BmpGifTest, DataShorterThanItsHeaderSaysIsRefused) {
  const Bytes bmp = test::Converted("-size 32x21 gradient:red-blue", "bmp3");  // 54 + 21 rows of 96 bytes
  const Bytes paletteBmp = test::Converted("-size 32x21 gradient: -colors 16 -type Palette -compress None", "bmp3");
  const Bytes gif = test::Converted("-size 32x21 gradient:red-blue", "gif");
  ASSERT_EQ(bmp.size(), 2070u);
  ASSERT_FALSE(paletteBmp.empty());
  ASSERT_FALSE(gif.empty());
  const struct {
    const char* what;
    Bytes data;
    bool decodes;
  } cases[] = {
      {"whole BMP", bmp, true},
      {"BMP header only", Cut(bmp, 54), false},
      {"BMP missing half its rows", Cut(bmp, 1062), false},
      {"BMP missing its last byte", Cut(bmp, bmp.size() - 1), false},
      {"palette BMP cut inside its palette", Cut(paletteBmp, 60), false},
      {"BMP header claiming 64 Mpixels", MakeBmp(8192, 8192, 24, {}, {}), false},
      {"whole GIF", gif, true},
      {"GIF without its trailer", Cut(gif, gif.size() - 1), true},
      {"GIF header only", Cut(gif, 13), false},
      {"GIF cut inside its frame's data", Cut(gif, gif.size() / 2), false},
      {"GIF frame whose data ends after its last pixel", MakeGif(1, 1, kGifOnePixel), true},
      {"GIF frame whose data ends after one of four pixels", MakeGif(2, 2, kGifOnePixel), false},
      {"GIF frame of 64 Mpixels with one pixel of data", MakeGif(8192, 8192, kGifOnePixel), false},
      {"GIF frame whose sub-block runs past the data", Cut(MakeGif(2, 2, {5, 0x44, 0x01}), 32), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodePicture(c.data).has_value(), c.decodes) << c.data.size() << " bytes";
  }
  EXPECT_EQ(MakeBmp(8192, 8192, 24, {}, {}).size(), 54u);
  EXPECT_EQ(MakeGif(8192, 8192, kGifOnePixel).size(), 35u);
}

// Pixels may name colours past the end of a short palette: they are black,
// whatever the decoder's memory held before.
TEST(BmpGifTest, ColoursMissingFromABmpPaletteAreBlack) {
  const Bytes palette = {0, 0, 255, 0, 255, 0, 0, 0};  // red, blue
  const Bytes bmp = MakeBmp(4, 1, 8, palette, {0, 1, 200, 255});
  const auto picture = DecodePicture(bmp);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pixels, (std::vector<std::uint8_t>{255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0}));
}

// The logical screen around the first frame would be made-up background:
// the frame is the picture, however large a screen the header claims.
TEST(BmpGifTest, AGifIsItsFirstFrame) {
  const auto small = DecodePicture(OnScreen(MakeGif(1, 1, kGifOnePixel), 3, 2));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->width, 1);
  EXPECT_EQ(small->height, 1);
  EXPECT_EQ(small->pixels, (std::vector<std::uint8_t>{255, 0, 0}));
  const auto hugeScreen = DecodePicture(OnScreen(MakeGif(1, 1, kGifOnePixel), 8192, 8192));
  ASSERT_TRUE(hugeScreen);
  EXPECT_EQ(hugeScreen->pixels.size(), 3u);
  EXPECT_FALSE(DecodePicture(OnScreen(MakeGif(2, 2, kGifOnePixel), 1, 2))) << "a frame larger than its screen";
}

TEST(BmpGifTest, BmpRowsRunBottomUpUnlessTheHeightIsNegative) {
  // Two rows of two 24-bit pixels, padded to 8 bytes: red first, then blue.
  const Bytes rows = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0};
  const auto bottomUp = DecodePicture(MakeBmp(2, 2, 24, {}, rows));
  const auto topDown = DecodePicture(MakeBmp(2, -2, 24, {}, rows));
  ASSERT_TRUE(bottomUp);
  ASSERT_TRUE(topDown);
  const std::vector<std::uint8_t> red = {255, 0, 0, 255, 0, 0}, blue = {0, 0, 255, 0, 0, 255};
  auto rowsOf = [](const std::vector<std::uint8_t>& first, const std::vector<std::uint8_t>& second) {
    std::vector<std::uint8_t> both = first;
    both.insert(both.end(), second.begin(), second.end());
    return both;
  };
  EXPECT_EQ(bottomUp->pixels, rowsOf(blue, red));
  EXPECT_EQ(topDown->pixels, rowsOf(red, blue));
}

}  // namespace
}  // namespace vantorel
