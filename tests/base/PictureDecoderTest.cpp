#include "base/PictureDecoder.h"

#include <gtest/gtest.h>

#include "tests/support/TestPictures.h"

namespace vantorel {
namespace {

using test::EncodeJpeg;
using test::EncodePng;

// Red rises to the right, green downwards, blue stays at 128.
test::RgbPixels Gradient(int width, int height) {
  test::RgbPixels pixels{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &pixels.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      p[0] = static_cast<std::uint8_t>(x * 255 / width);
      p[1] = static_cast<std::uint8_t>(y * 255 / height);
      p[2] = 128;
    }
  return pixels;
}

TEST(PictureDecoderTest, DecodesPngExactly) {
  const auto picture = DecodePicture(EncodePng(Gradient(7, 5)));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 7);
  EXPECT_EQ(picture->height, 5);
  EXPECT_EQ(picture->pixels, Gradient(7, 5).rgb);
}

TEST(PictureDecoderTest, DecodesJpegToRgb) {
  const auto picture = DecodePicture(EncodeJpeg(Gradient(33, 17)));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 33);
  EXPECT_EQ(picture->height, 17);
  ASSERT_EQ(picture->pixels.size(), 33u * 17u * 3u);
  EXPECT_NEAR(picture->pixels[2], 128, 16);  // blue channel of the first pixel, lossy
}

TEST(PictureDecoderTest, RefusesWhatItCannotDecode) {
  Bytes jpeg = EncodeJpeg(Gradient(64, 64));
  Bytes png = EncodePng(Gradient(64, 64));
  const Bytes cases[] = {
      {},
      {0xFF, 0xD8, 0xFF},
      Bytes(jpeg.begin(), jpeg.begin() + 40),
      Bytes(png.begin(), png.begin() + 30),
      Bytes(1000, 0xFF),
      {'G', 'I', 'F', '8', '9', 'a'},
  };
  for (const Bytes& data : cases) EXPECT_FALSE(DecodePicture(data)) << data.size();
}

// libjpeg and libpng pad missing data with grey and only warn; a picture
// with a part made up must not be taken for the real one.
TEST(PictureDecoderTest, RefusesTruncatedAndDamagedPictures) {
  const Bytes jpeg = EncodeJpeg(Gradient(64, 64));
  const Bytes png = EncodePng(Gradient(64, 64));
  Bytes damagedPng = png;
  damagedPng[damagedPng.size() - 20] ^= 0x55;  // inside the image data: its checksum fails
  const struct {
    const char* what;
    Bytes data;
  } cases[] = {
      {"first half of a JPEG", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
      {"JPEG without its end marker", Bytes(jpeg.begin(), jpeg.end() - 2)},
      {"first half of a PNG", Bytes(png.begin(), png.begin() + png.size() / 2)},
      {"PNG with damaged image data", damagedPng},
  };
  for (const auto& c : cases) EXPECT_FALSE(DecodePicture(c.data)) << c.what;
  ASSERT_TRUE(DecodePicture(jpeg));
  ASSERT_TRUE(DecodePicture(png));
}

TEST(PictureDecoderTest, ProgressiveJpegsAreTakenUpToTheScanLimit) {
  const auto usual = DecodePicture(EncodeJpeg(Gradient(48, 32), 90, test::JpegScans::Progressive));
  ASSERT_TRUE(usual);
  EXPECT_EQ(usual->width, 48);
  EXPECT_FALSE(DecodePicture(EncodeJpeg(Gradient(48, 32), 90, test::JpegScans::OneCoefficientPerScan)));
}

// Each decoder leases the bytes it holds: the picture's RGB, and while
// decoding the RGBA rows of a picture with alpha, libjpeg's coefficients of
// a progressive JPEG (up to 6 bytes a pixel), libwebp's ARGB of a lossless
// WebP or the copy of a picture turned as its EXIF orientation says.
TEST(PictureDecoderTest, PicturesPastTheBudgetOfPixelBytesAreRefusedUntilItFrees) {
  constexpr std::int64_t kRgb = 64 * 64 * 3;
  const std::string alpha = " -alpha set -channel A -evaluate set 40% +channel";
  const Bytes jpeg = EncodeJpeg(Gradient(64, 64));
  const Bytes progressive = EncodeJpeg(Gradient(64, 64), 90, test::JpegScans::Progressive);
  const Bytes turned = test::WithExif(jpeg, test::ExifWithOrientation(6, false));
  const Bytes png = EncodePng(Gradient(64, 64));
  const Bytes alphaPng = test::Converted("-size 64x64 gradient:" + alpha, "png");
  const Bytes lossyWebp = test::Converted("-size 64x64 gradient: -quality 90", "webp");
  const Bytes losslessWebp = test::Converted("-size 64x64 gradient: -define webp:lossless=true", "webp");
  const Bytes alphaWebp = test::Converted("-size 64x64 gradient:" + alpha + " -define webp:lossless=true", "webp");
  const Bytes bmp = test::Converted("-size 64x64 gradient:", "bmp3");
  const Bytes gif = test::Converted("-size 64x64 gradient:", "gif");
  const struct {
    const char* what;
    const Bytes& data;
    std::int64_t room;  // bytes left in the budget
    bool decodes;
  } cases[] = {
      {"baseline JPEG", jpeg, kRgb, true},
      {"baseline JPEG, a byte short", jpeg, kRgb - 1, false},
      {"JPEG to be turned, room for one copy", turned, kRgb, false},
      {"JPEG to be turned and its turned copy", turned, 2 * kRgb, true},
      {"progressive JPEG, room for its RGB only", progressive, kRgb, false},
      {"progressive JPEG and its coefficients", progressive, kRgb + 64 * 64 * 6, true},
      {"PNG", png, kRgb, true},
      {"PNG, a byte short", png, kRgb - 1, false},
      {"PNG with alpha, room for its RGB only", alphaPng, kRgb, false},
      {"PNG with alpha and its RGBA rows", alphaPng, kRgb + 64 * 64 * 4, true},
      {"lossy WebP", lossyWebp, kRgb, true},
      {"lossy WebP, a byte short", lossyWebp, kRgb - 1, false},
      {"lossless WebP, room for its RGB only", losslessWebp, kRgb, false},
      {"lossless WebP and libwebp's ARGB", losslessWebp, kRgb + 64 * 64 * 4, true},
      {"lossless WebP with alpha, room for RGB and ARGB only", alphaWebp, kRgb + 64 * 64 * 4, false},
      {"lossless WebP with alpha, its ARGB and RGBA rows", alphaWebp, kRgb + 64 * 64 * 8, true},
      {"BMP", bmp, kRgb, true},
      {"BMP, a byte short", bmp, kRgb - 1, false},
      {"GIF", gif, kRgb, true},
      {"GIF, a byte short", gif, kRgb - 1, false},
  };
  const std::int64_t before = PixelBytesInFlight();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.data.empty());
    const auto taken = ReservePixelBytes(kPixelBytesInFlightBudget - before - c.room);
    ASSERT_TRUE(taken);
    EXPECT_EQ(DecodePicture(c.data).has_value(), c.decodes);
  }
  // Once decoded, a picture holds its RGB only.
  const auto decoded = DecodePicture(alphaPng);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(PixelBytesInFlight(), before + kRgb);
  // Copies share their original's lease; the bytes count once until the last goes.
  std::optional<RgbImage> copy = decoded;
  EXPECT_EQ(PixelBytesInFlight(), before + kRgb);
}

TEST(PictureDecoderTest, RefusesOversizedPictures) {
  Bytes png = EncodePng(Gradient(4, 4));
  // Width and height in the IHDR chunk (bytes 16..23) set to 65535; the
  // header's checksum no longer matches, which libpng also rejects.
  for (int i = 16; i < 24; ++i) png[i] = (i % 4 < 2) ? 0 : 0xFF;
  EXPECT_FALSE(DecodePicture(png));
}

}  // namespace
}  // namespace vantorel
