// Every picture format DecodePicture takes, checked against ImageMagick's
// own reading of the same picture, and EXIF orientation against its
// -auto-orient.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <webp/mux.h>

#include "base/PictureDecoder.h"
#include "base/PictureFormats.h"
#include "tests/support/TestPictures.h"

namespace vantorel {
namespace {

using test::Converted;
using test::ExifWithOrientation;
using test::WithExif;

// 60 x 40, a different colour in each corner, so any turn or mirror shows.
const std::string kSource = "-size 60x40 xc: -sparse-color bilinear '0,0 red 59,0 lime 0,39 blue 59,39 yellow'";

// The bytes promote to int, so a difference can be negative before std::abs. An empty picture
// gives 0 instead of dividing by zero.
double MeanDifference(const RgbImage& a, const RgbImage& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) sum += std::abs(a.pixels[i] - b.pixels[i]);
  return a.pixels.empty() ? 0 : sum / a.pixels.size();
}

// The pixel count must equal width × height × 3 before the means are compared. An ASSERT failure
// returns from this helper only.
void ExpectAlike(const std::optional<RgbImage>& actual, const std::optional<RgbImage>& expected, double tolerance) {
  ASSERT_TRUE(actual);
  ASSERT_TRUE(expected);
  ASSERT_EQ(actual->width, expected->width);
  ASSERT_EQ(actual->height, expected->height);
  ASSERT_EQ(actual->pixels.size(), static_cast<std::size_t>(actual->width) * actual->height * 3);
  EXPECT_LE(MeanDifference(*actual, *expected), tolerance);
}

// Each case writes kSource with its arguments through convert in the given format. It is compared
// with kSource plus the reference arguments, written as PNG and decoded the same way. An empty
// reference means the reader should see the source unchanged.
struct FormatCase {
  const char* name;
  const char* arguments;  // applied to the source before writing
  const char* format;     // convert's output format
  const char* reference;  // what the reader should see, as arguments applied to the source
  double tolerance;       // mean difference per byte allowed against the reference
};

// Tolerances follow how lossy each format is. Plain BMP and 1-bit allow 0, lossless 16-bit or
// alpha cases 1, JPEG and lossy WebP 4 to 6, and palettes and GIF 12 to 24. Alpha cases expect the
// picture laid over white.
const FormatCase kFormats[] = {
    {"jpeg baseline", "-quality 95", "jpg", "", 4},
    {"jpeg progressive", "-interlace JPEG -quality 95", "jpg", "", 4},
    {"jpeg greyscale", "-colorspace Gray -quality 95", "jpg", "-colorspace Gray", 4},
    {"jpeg cmyk", "-colorspace CMYK -quality 95", "jpg", "", 6},
    {"png 16-bit", "-depth 16", "png", "", 1},
    {"png palette", "-colors 32", "png8", "", 16},
    {"png alpha on white", "-alpha set -channel A -evaluate set 40% +channel", "png",
     "-alpha set -channel A -evaluate set 40% +channel -background white -alpha remove", 1},
    {"bmp", "", "bmp", "", 0},
    {"bmp 8-bit", "-colors 32 -type Palette -compress None", "bmp3", "", 16},
    {"bmp 4-bit", "-colors 16 -type Palette -compress None", "bmp3", "", 24},
    {"bmp 1-bit", "-monochrome", "bmp3", "-monochrome", 0},
    {"bmp 16-bit bit fields", "-define bmp:subtype=RGB565", "bmp", "", 4},
    {"bmp alpha on white", "-alpha set -channel A -evaluate set 40% +channel", "bmp",
     "-alpha set -channel A -evaluate set 40% +channel -background white -alpha remove", 1},
    {"gif", "", "gif", "", 12},
    {"gif interlaced", "-interlace GIF", "gif", "", 12},
    {"gif first frame", "\\( +clone -negate \\) -loop 0", "gif", "", 12},
    {"webp lossless", "-define webp:lossless=true", "webp", "", 1},
    {"webp lossy", "-quality 92", "webp", "", 6},
    {"webp alpha on white", "-alpha set -channel A -evaluate set 40% +channel -define webp:lossless=true", "webp",
     "-alpha set -channel A -evaluate set 40% +channel -background white -alpha remove", 1},
};

TEST(PictureFormatsTest, EachFormatDecodesAsImageMagickReadsIt) {
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.name);
    const Bytes picture = Converted(kSource + " " + c.arguments, c.format);
    // Converted gives empty bytes when convert fails, so that case is told apart from a refusal by
    // the reader.
    ASSERT_FALSE(picture.empty()) << "convert failed";
    // In "gif first frame" the clone adds a negated second frame, so matching the plain source
    // shows that only the first frame is read.
    ExpectAlike(DecodePicture(picture), DecodePicture(Converted(kSource + " " + c.reference, "png")), c.tolerance);
  }
}

// The WebP with `exif` in a chunk of its own, as cameras' WebP writers store it.
Bytes WebpWithExif(const Bytes& webp, const Bytes& exif) {
  // Both WebPData values only point into the caller's vectors. The 1 passed to WebPMuxCreate and
  // WebPMuxSetChunk asks libwebpmux to copy that data.
  const WebPData image{webp.data(), webp.size()};
  const WebPData metadata{exif.data(), exif.size()};
  // WebPMuxDelete is the deleter, so the mux is freed on every return path.
  const std::unique_ptr<WebPMux, void (*)(WebPMux*)> mux(WebPMuxCreate(&image, 1), WebPMuxDelete);
  WebPData assembled{};
  // Any mux failure returns empty bytes, which DecodePicture refuses, so ExpectAlike then fails on
  // its first check.
  if (!mux || WebPMuxSetChunk(mux.get(), "EXIF", &metadata, 1) != WEBP_MUX_OK ||
      WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK)
    return {};
  Bytes result(assembled.bytes, assembled.bytes + assembled.size);
  // The assembled buffer belongs to libwebpmux; it is copied into result before WebPDataClear
  // releases it.
  WebPDataClear(&assembled);
  return result;
}

// EXIF orientations 1 to 8 by ImageMagick's names: the reader must show the
// stored pixels as ImageMagick's -auto-orient does.
const char* const kOrientations[] = {"TopLeft", "TopRight", "BottomRight", "BottomLeft",
                                     "LeftTop", "RightTop", "RightBottom", "LeftBottom"};

TEST(PictureFormatsTest, PicturesAreTurnedUprightForEveryExifOrientation) {
  const Bytes jpeg = Converted(kSource + " -quality 95", "jpg");
  const Bytes webp = Converted(kSource + " -define webp:lossless=true", "webp");
  ASSERT_FALSE(jpeg.empty());
  // Orientation n is kOrientations[n - 1], so 6 is "RightTop".
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const std::string name = kOrientations[orientation - 1];
    SCOPED_TRACE(name);
    // ImageMagick makes the expected picture: -orient tags the source and -auto-orient turns it
    // upright.
    const auto upright = DecodePicture(Converted(kSource + " -orient " + name + " -auto-orient", "png"));
    ASSERT_TRUE(upright);
    // Orientations 5 to 8 swap the axes, so the 60 x 40 source comes out 40 wide.
    EXPECT_EQ(upright->width, orientation >= 5 ? 40 : 60);
    // Both settings of ExifWithOrientation's second argument must give the same upright picture.
    ExpectAlike(DecodePicture(WithExif(jpeg, ExifWithOrientation(orientation, true))), upright, 4);
    ExpectAlike(DecodePicture(WithExif(jpeg, ExifWithOrientation(orientation, false))), upright, 4);
    // The WebP is lossless, so the tolerance falls to 1.
    ExpectAlike(DecodePicture(WebpWithExif(webp, ExifWithOrientation(orientation, false))), upright, 1);
  }
}

TEST(PictureFormatsTest, InvalidOrientationsLeaveThePictureAsStored) {
  const Bytes jpeg = Converted(kSource + " -quality 95", "jpg");
  const auto stored = DecodePicture(jpeg);
  // 0 and 9 lie just outside 1 to 8 and 255 far outside; each must leave the pixels identical to
  // the untagged JPEG.
  for (int orientation : {0, 9, 255}) {
    SCOPED_TRACE(orientation);
    ExpectAlike(DecodePicture(WithExif(jpeg, ExifWithOrientation(orientation, true))), stored, 0);
  }
  Bytes cut = ExifWithOrientation(6, true);
  // The reader must then keep the stored picture instead of reading beyond the EXIF block.
  cut.resize(cut.size() - 12);  // the tag's entry runs past the block
  ExpectAlike(DecodePicture(WithExif(jpeg, cut)), stored, 0);
}

// Byte offsets into a picture's header where its size is written.
void Overwrite(Bytes& data, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
  // The ASSERT ends only Overwrite; the data stays unchanged and the caller goes on.
  ASSERT_LE(at + bytes.size(), data.size());
  std::copy(bytes.begin(), bytes.end(), data.begin() + at);
}

TEST(PictureFormatsTest, OversizedPicturesOfEveryFormatAreRefused) {
  Bytes bmp = Converted(kSource, "bmp");
  // A BMP stores width and height as 32-bit little-endian values at offsets 18 and 22; 0x2710 is
  // 10000.
  Overwrite(bmp, 18, {0x10, 0x27, 0, 0, 0x10, 0x27, 0, 0});  // 10000 x 10000
  Bytes gif = Converted(kSource, "gif");
  // The GIF logical screen width and height are 16-bit little-endian values at offsets 6 and 8.
  Overwrite(gif, 6, {0xFF, 0xFF, 0xFF, 0xFF});  // logical screen 65535 x 65535
  Bytes webp = Converted(kSource + " -define webp:lossless=true", "webp");
  ASSERT_GE(webp.size(), 25u);
  // Byte 21 holds the size only in a lossless VP8L WebP, so the chunk kind is checked first.
  ASSERT_EQ(std::string(webp.begin() + 12, webp.begin() + 16), "VP8L");
  // VP8L packs width - 1 and height - 1 into 14 bits each. Setting all 28 bits gives 16383 + 1 =
  // 16384 per side.
  Overwrite(webp, 21, {0xFF, 0xFF, 0xFF, 0x0F});  // 16384 x 16384
  // Each is refused for its size alone, because the rest of its header is left as convert wrote
  // it.
  for (const Bytes* data : {&bmp, &gif, &webp}) EXPECT_FALSE(DecodePicture(*data));
}

// Decoding and the EXIF reading both go by this: a mark cut short or in the
// wrong place names no format.
TEST(PictureFormatsTest, FormatsAreToldFromTheirFirstBytes) {
  using picture::PictureFormat;
  const struct {
    const char* what;
    std::string start;
    std::optional<PictureFormat> format;
  } cases[] = {
      {"JPEG", "\xFF\xD8\xFF\xE1", PictureFormat::Jpeg},
      {"JPEG cut to its first two bytes", "\xFF\xD8", std::nullopt},
      {"PNG", "\x89PNG\r\n\x1A\n", PictureFormat::Png},
      {"PNG signature one byte short", "\x89PNG\r\n\x1A", std::nullopt},
      {"PNG signature with a line ending changed", "\x89PNG\n\n\x1A\n", std::nullopt},
      {"WebP", std::string("RIFF\x24\0\0\0WEBPVP8L", 16), PictureFormat::Webp},
      {"RIFF holding sound", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), std::nullopt},
      {"RIFF cut before its kind", std::string("RIFF\x24\0\0\0WEB", 11), std::nullopt},
      {"WEBP not after RIFF", "WEBPRIFF", std::nullopt},
      {"BMP", "BM", PictureFormat::Bmp},
      {"GIF 89a", "GIF89a", PictureFormat::Gif},
      {"GIF 87a", "GIF87a", PictureFormat::Gif},
      {"GIF without its version", "GIF", std::nullopt},
      {"nothing", "", std::nullopt},
      {"text", "<svg", std::nullopt},
  };
  // Each start is the whole input, so the cut-short cases check that SniffFormat tests the length
  // before it compares marks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Strings built with an explicit length keep the NUL bytes of the RIFF size through ToBytes.
    EXPECT_EQ(picture::SniffFormat(ToBytes(c.start)), c.format);
  }
}

TEST(PictureFormatsTest, OtherFormatsAreRefused) {
  // convert can write these formats but DecodePicture does not take them. An empty output would
  // mean convert failed, not that the reader refused.
  for (const char* format : {"tiff", "pnm", "ico", "xpm"}) {
    SCOPED_TRACE(format);
    const Bytes other = Converted(kSource, format);
    ASSERT_FALSE(other.empty());
    EXPECT_FALSE(DecodePicture(other));
  }
}

}  // namespace
}  // namespace vantorel
