/*
 * Builds test pictures in memory. Face pictures come from ImageMagick's convert run through a
 * shell: CropArguments turns a row of kFaces into crop options, Converted runs the command and
 * returns its standard output, and CachedFace keeps each result per person, alteration and format
 * behind a mutex. PNG and JPEG files are encoded from RgbPixels, while EXIF, BMP and GIF bytes are
 * assembled field by field with no validation, so malformed files can be built on purpose.
 */
#include "tests/support/TestPictures.h"

#include "base/PictureEncoder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include <jpeglib.h>
#include <png.h>

namespace vantorel::test {
namespace {

// Where the face detector found these people's faces in the sample photos
// (which the fetch script pins by checksum), in the photos' pixels.
struct FaceBox {
  int photo;
  int left, top, width, height;
};
// Indexed by person, so row 0 is person 0; several people can share one photo.
constexpr FaceBox kFaces[kSamplePeople] = {
    {1, 816, 447, 252, 242}, {1, 1421, 210, 283, 267}, {3, 1015, 236, 303, 284}, {4, 636, 103, 246, 234},
    {5, 752, 144, 203, 198}, {6, 201, 536, 283, 258},  {6, 1439, 318, 275, 278}, {5, 568, 459, 242, 233},
};

// A quarter of the face's size is kept on each side, as a photo of a face
// would have it.
std::string CropArguments(int person) {
  const FaceBox& box = kFaces[person];
  // Example, person 0: margins 252/4 = 63 and 242/4 = 60 give -crop 378x362+753+387 on
  // sample1.jpg; +repage drops the crop offset before the face is scaled to fit 200x200.
  const int marginX = box.width / 4, marginY = box.height / 4;
  return std::string(VANTOREL_FACE_SAMPLES_DIR) + "/sample" + std::to_string(box.photo) + ".jpg -crop " +
         std::to_string(box.width + 2 * marginX) + "x" + std::to_string(box.height + 2 * marginY) + "+" +
         std::to_string(box.left - marginX) + "+" + std::to_string(box.top - marginY) +
         " +repage -resize 200x200 -quality 90";
}

// Each picture is made once per test program: cutting from the large photos
// takes a while.
Bytes CachedFace(int person, const std::string& alteration, const std::string& format) {
  static std::mutex mutex;
  static std::map<std::tuple<int, std::string, std::string>, Bytes> made;
  // Out-of-range people get empty bytes before the lock and are never cached.
  if (person < 0 || person >= kSamplePeople) return {};
  std::lock_guard lock(mutex);
  // The conversion runs under the lock after try_emplace adds an empty entry, so a second caller
  // with the same key waits instead of converting again. A failed conversion stays cached as
  // empty, and FacePicture(p) shares its entry with AlteredFacePicture(p, "", "jpg").
  auto [entry, isNew] = made.try_emplace({person, alteration, format});
  if (isNew) entry->second = Converted(CropArguments(person) + " " + alteration, format);
  return entry->second;
}

// A left-to-right grey ramp.
RgbPixels Gradient(int width, int height) {
  RgbPixels pixels{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = &pixels.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      // Value x * 255 / (width - 1): width 5 gives 0, 63, 127, 191, 255; max(1, ...) keeps width 1
      // from dividing by zero.
      pixel[0] = pixel[1] = pixel[2] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
    }
  return pixels;
}

}  // namespace

Bytes TwoFacesPicture(int left, int right, int rightPercent) {
  if (std::min(left, right) < 0 || std::max(left, right) >= kSamplePeople) return {};
  // The parentheses are escaped for the shell that Converted runs; -gravity center centres the
  // smaller right face and +append joins the two left to right.
  return Converted("\\( " + CropArguments(left) + " \\) \\( " + CropArguments(right) + " -resize " +
                       std::to_string(rightPercent) + "% \\) -background gray -gravity center +append -quality 90",
                   "jpg");
}

Bytes TenFacesPicture() {
  const auto face = [](int person, const std::string& alteration = "") {
    return "\\( " + CropArguments(person) + " " + alteration + " \\) ";
  };
  std::string firstRow, secondRow;
  for (int person = 0; person < 5; ++person) firstRow += face(person);
  for (int person = 5; person < kSamplePeople; ++person) secondRow += face(person);
  // Persons 5 to 7 plus the two mirrored copies make the second row five wide like the first;
  // -append then stacks the rows.
  secondRow += face(0, "-flop") + face(1, "-flop");
  return Converted("-background gray \\( " + firstRow + "+append \\) \\( " + secondRow +
                       "+append \\) -append -quality 90",
                   "jpg");
}

Bytes Converted(const std::string& arguments, const std::string& format) {
  // popen hands the line to the shell, so arguments must already be shell syntax; "format:-" sends
  // the picture to standard output, and stderr is discarded.
  FILE* pipe = ::popen(("convert " + arguments + " " + format + ":- 2>/dev/null").c_str(), "r");
  if (!pipe) return {};
  Bytes picture;
  unsigned char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    picture.insert(picture.end(), buffer, buffer + got);
  // A non-zero exit status discards whatever was read.
  return ::pclose(pipe) == 0 ? picture : Bytes();
}

Bytes ExifWithOrientation(int orientation, bool bigEndian) {
  // Only the low byte of orientation is kept.
  const auto o = static_cast<std::uint8_t>(orientation);
  const Bytes tiff =
      bigEndian ? Bytes{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, o, 0, 0, 0, 0, 0, 0}
                : Bytes{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, o, 0, 0, 0, 0, 0, 0, 0};
  // The six-byte header goes before the 26-byte TIFF block, 32 bytes in all.
  Bytes exif{'E', 'x', 'i', 'f', 0, 0};
  exif.insert(exif.end(), tiff.begin(), tiff.end());
  return exif;
}

Bytes WithExif(const Bytes& jpeg, const Bytes& exif) {
  // The APP1 length counts its own two bytes: the 32-byte block from ExifWithOrientation gives 34,
  // written high byte first as 0x00 0x22.
  const std::size_t length = exif.size() + 2;
  Bytes result{0xFF, 0xD8, 0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  result.insert(result.end(), exif.begin(), exif.end());
  // jpeg must hold at least its two-byte start marker.
  result.insert(result.end(), jpeg.begin() + 2, jpeg.end());  // after the start marker FF D8
  return result;
}

Bytes FacePicture(int person) { return CachedFace(person, "", "jpg"); }

Bytes AlteredFacePicture(int person, const std::string& alteration, const std::string& format) {
  return CachedFace(person, alteration, format);
}

Bytes EncodePng(const RgbPixels& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.width);
  image.height = static_cast<png_uint_32>(pixels.height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // Called with no buffer, libpng only reports the size it needs; a row stride of 0 means rows
  // packed at width * 3 bytes.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.rgb.data(), 0, nullptr);
  Bytes png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.rgb.data(), 0, nullptr)) return {};
  png.resize(size);
  return png;
}

namespace {

std::vector<jpeg_scan_info> OneCoefficientPerScan() {
  // The DC coefficients of all three components come first, then each component's AC coefficients
  // 1 to 63, one per scan: 1 + 3 * 63 = 190 scans, with no successive approximation.
  std::vector<jpeg_scan_info> script{{3, {0, 1, 2, 0}, 0, 0, 0, 0}};
  for (int component = 0; component < 3; ++component)
    for (int coefficient = 1; coefficient < 64; ++coefficient)
      script.push_back({1, {component, 0, 0, 0}, coefficient, coefficient, 0, 0});
  return script;
}

}  // namespace

Bytes EncodeJpeg(const RgbPixels& pixels, int quality, JpegScans scans) {
  // Declared out here so scan_info points at live data throughout the vantorel::EncodeJpeg call
  // that applies adjust.
  const std::vector<jpeg_scan_info> script = OneCoefficientPerScan();
  const auto adjust = [&](jpeg_compress_struct& info) {
    if (scans == JpegScans::Progressive) jpeg_simple_progression(&info);
    if (scans == JpegScans::OneCoefficientPerScan) {
      info.scan_info = script.data();
      info.num_scans = static_cast<int>(script.size());
    }
  };
  return vantorel::EncodeJpeg(RgbImage{pixels.width, pixels.height, pixels.rgb}, quality, adjust);
}

Bytes MakeGradientPng(int width, int height) { return EncodePng(Gradient(width, height)); }

Bytes MakeGradientJpeg(int width, int height) { return EncodeJpeg(Gradient(width, height)); }

namespace {

void PutLe16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLe32(Bytes& out, std::uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

}  // namespace

Bytes MakeBmp(int width, int height, int bits, const Bytes& palette, const Bytes& rows) {
  Bytes bmp{'B', 'M'};
  // 54 bytes of headers, 14 for the file and 40 for the info block, come before the palette.
  const auto pixelsAt = static_cast<std::uint32_t>(54 + palette.size());
  // File size, reserved, pixel offset, info size, width and height; a negative height is written
  // as its two's-complement value, which marks top-down rows.
  for (std::uint32_t field : {pixelsAt + static_cast<std::uint32_t>(rows.size()), 0u, pixelsAt, 40u,
                              static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
    PutLe32(bmp, field);
  PutLe16(bmp, 1);
  PutLe16(bmp, static_cast<std::uint32_t>(bits));
  for (int field = 0; field < 6; ++field) PutLe32(bmp, 0);  // uncompressed; sizes and colour counts left to the reader
  bmp.insert(bmp.end(), palette.begin(), palette.end());
  bmp.insert(bmp.end(), rows.begin(), rows.end());
  return bmp;
}

Bytes MakeGif(int width, int height, const Bytes& blocks) {
  Bytes gif{'G', 'I', 'F', '8', '9', 'a'};
  // The size goes in twice: once for the logical screen and once for the frame, which fills it.
  PutLe16(gif, static_cast<std::uint32_t>(width));
  PutLe16(gif, static_cast<std::uint32_t>(height));
  gif.insert(gif.end(), {0x80, 0, 0, 255, 0, 0, 0, 0, 255, 0x2C, 0, 0, 0, 0});
  PutLe16(gif, static_cast<std::uint32_t>(width));
  PutLe16(gif, static_cast<std::uint32_t>(height));
  gif.insert(gif.end(), {0, 2});
  gif.insert(gif.end(), blocks.begin(), blocks.end());
  gif.push_back(0x3B);
  return gif;
}

// One data sub-block of length 2, then the zero-length block that ends the frame's data.
const Bytes kGifOnePixel = {2, 0x44, 0x01, 0};

}  // namespace vantorel::test
