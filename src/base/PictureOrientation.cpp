#include "base/PictureOrientation.h"

#include <cstring>
#include <memory>

#include <libexif/exif-data.h>
#include <webp/demux.h>

#include "base/PictureFormats.h"

namespace vantorel::picture {
namespace {

using ExifPointer = std::unique_ptr<ExifData, void (*)(ExifData*)>;

int OrientationOf(const ExifPointer& exif) {
  if (!exif) return 1;
  ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2) return 1;
  const int orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
  return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

// libexif finds the EXIF segment of a JPEG itself.
ExifPointer JpegExif(const Bytes& data) {
  return {exif_data_new_from_data(data.data(), static_cast<unsigned int>(data.size())), exif_data_unref};
}

// A WebP keeps EXIF in a chunk of its own, with or without the "Exif\0\0"
// header that libexif looks for.
ExifPointer WebpExif(const Bytes& data) {
  ExifPointer none{nullptr, exif_data_unref};
  const WebPData webp{data.data(), data.size()};
  const std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer*)> demux(WebPDemux(&webp), WebPDemuxDelete);
  if (!demux || !(WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG)) return none;
  WebPChunkIterator chunk;
  if (!WebPDemuxGetChunk(demux.get(), "EXIF", 1, &chunk)) return none;
  static constexpr std::uint8_t kHeader[] = {'E', 'x', 'i', 'f', 0, 0};
  Bytes exif(std::begin(kHeader), std::end(kHeader));
  const std::uint8_t* bytes = chunk.chunk.bytes;
  const bool hasHeader = chunk.chunk.size >= sizeof kHeader && std::memcmp(bytes, kHeader, sizeof kHeader) == 0;
  exif.insert(exif.end(), bytes + (hasHeader ? sizeof kHeader : 0), bytes + chunk.chunk.size);
  WebPDemuxReleaseChunkIterator(&chunk);
  return {exif_data_new_from_data(exif.data(), static_cast<unsigned int>(exif.size())), exif_data_unref};
}

// Where the picture's pixels come from for an upright one, as
// source x = a x' + b y' + c and source y = d x' + e y' + f.
struct SourceMap {
  int a, b, c, d, e, f;
};

SourceMap MapFor(int orientation, int width, int height) {
  const int w = width - 1, h = height - 1;
  switch (orientation) {
    case 2: return {-1, 0, w, 0, 1, 0};   // mirrored
    case 3: return {-1, 0, w, 0, -1, h};  // upside down
    case 4: return {1, 0, 0, 0, -1, h};   // mirrored upside down
    case 5: return {0, 1, 0, 1, 0, 0};    // mirrored along the main diagonal
    case 6: return {0, 1, 0, -1, 0, h};   // turned a quarter anticlockwise
    case 7: return {0, -1, w, -1, 0, h};  // mirrored along the other diagonal
    case 8: return {0, -1, w, 1, 0, 0};   // turned a quarter clockwise
    default: return {1, 0, 0, 0, 1, 0};
  }
}

}  // namespace

int ExifOrientation(const Bytes& data) {
  const auto format = SniffFormat(data);
  if (format == PictureFormat::Jpeg) return OrientationOf(JpegExif(data));
  if (format == PictureFormat::Webp) return OrientationOf(WebpExif(data));
  return 1;
}

RgbImage Upright(RgbImage image, int orientation) {
  if (orientation < 2 || orientation > 8) return image;
  const bool swapsSides = orientation >= 5;
  RgbImage upright{swapsSides ? image.height : image.width, swapsSides ? image.width : image.height, {}, image.lease};
  upright.pixels.resize(image.pixels.size());
  const SourceMap map = MapFor(orientation, image.width, image.height);
  // Steps through the source, in bytes, for one pixel to the right and one row down of the result.
  const std::ptrdiff_t right = (map.a + static_cast<std::ptrdiff_t>(map.d) * image.width) * 3;
  const std::ptrdiff_t down = (map.b + static_cast<std::ptrdiff_t>(map.e) * image.width) * 3;
  const std::uint8_t* rowStart = image.pixels.data() + (map.c + static_cast<std::ptrdiff_t>(map.f) * image.width) * 3;
  std::uint8_t* out = upright.pixels.data();
  for (int y = 0; y < upright.height; ++y, rowStart += down) {
    const std::uint8_t* in = rowStart;
    for (int x = 0; x < upright.width; ++x, in += right, out += 3) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  }
  return upright;
}

}  // namespace vantorel::picture
