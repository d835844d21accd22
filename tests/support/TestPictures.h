#pragma once
// Pictures made at test time: faces cut out of the sample photos, altered
// copies of them, and generated PNG and JPEG files of known content.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Text.h"

namespace vantorel::test {

// Faces of the sample photos, one each. Faces 1 and 2 look like one woman
// photographed twice (the recognizer scores them 84): tests that need two
// strangers pick another pair.
inline constexpr int kSamplePeople = 8;

// The face of `person` (0 to kSamplePeople - 1) with some room around it,
// about 200 px, as JPEG. The same bytes every time; empty when ImageMagick
// or the sample photos are missing.
Bytes FacePicture(int person);
// That face changed by the ImageMagick `convert` options `alteration`, e.g.
// "-flop" for its mirror image or "-blur 0x2" for a blurred copy, written
// in `convert`'s output format `format` ("jpg", "webp", "bmp", "gif"...).
Bytes AlteredFacePicture(int person, const std::string& alteration, const std::string& format = "jpg");

// The faces of `left` and `right` side by side on grey, the right one at
// `rightPercent` of its size, as JPEG: a picture of two people.
Bytes TwoFacesPicture(int left, int right, int rightPercent);
// Ten faces in two rows of five on grey, as JPEG: every sample person, and
// the first two once more in mirror image.
Bytes TenFacesPicture();

// What `convert <arguments> <format>:-` writes; empty when it failed.
Bytes Converted(const std::string& arguments, const std::string& format);

// An EXIF block holding only an orientation tag (1 to 8 are valid), in
// either byte order, with the "Exif\0\0" header that JPEG and WebP writers
// put before it.
Bytes ExifWithOrientation(int orientation, bool bigEndian);
// The JPEG with an APP1 segment holding `exif` right after its start marker.
Bytes WithExif(const Bytes& jpeg, const Bytes& exif);

// Pixels row by row, three bytes (red, green, blue) each.
struct RgbPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

Bytes EncodePng(const RgbPixels& pixels);
// Progressive: libjpeg's usual script of ten scans. OneCoefficientPerScan:
// a valid but extreme script, one AC coefficient of one component per scan
// (190 scans), as a decoder's scan limit would meet it.
enum class JpegScans { Baseline, Progressive, OneCoefficientPerScan };
Bytes EncodeJpeg(const RgbPixels& pixels, int quality = 90, JpegScans scans = JpegScans::Baseline);

// A smooth left-to-right grey ramp: a picture with no face in it.
Bytes MakeGradientPng(int width, int height);
Bytes MakeGradientJpeg(int width, int height);

// An uncompressed BMP with the usual 40-byte header; `palette` holds blue,
// green, red and a spare byte per colour, `rows` the pixels as stored
// (bottom row first unless `height` is negative). Nothing checks that the
// rows fill the picture: cut ones are what some tests need.
Bytes MakeBmp(int width, int height, int bits, const Bytes& palette, const Bytes& rows);
// A GIF of one frame filling its screen, with the palette red and blue, LZW
// minimum code size 2 and `blocks` as the frame's data sub-blocks.
Bytes MakeGif(int width, int height, const Bytes& blocks);
// Data sub-blocks for MakeGif holding the codes clear (4), colour 0 and end
// (5), three bits each: one pixel.
extern const Bytes kGifOnePixel;


}  // namespace vantorel::test
