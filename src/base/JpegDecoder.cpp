#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

#include "base/PictureFormats.h"

namespace vantorel::picture {
namespace {

// libjpeg reports errors by calling error_exit, which must not return: jump
// back into DecodeJpeg instead of exiting the process.
struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// libjpeg warns about corrupt or missing data and goes on with grey or
// repeated blocks (a truncated file comes out with its lower part grey):
// such a picture is refused like a broken one. Trace messages stay silent.
void JpegWarningIsFailure(j_common_ptr info, int level) {
  if (level < 0) JpegErrorExit(info);
}

// Called as the data is read, scan by scan; a progressive file that repeats
// scans without end is stopped here rather than decoded at many times the cost.
void LimitScans(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans) JpegErrorExit(info);
}

// CMYK and YCCK pictures (print workflows) come out as CMYK; libjpeg turns
// every other colour space into RGB itself.
bool IsCmyk(const jpeg_decompress_struct& info) {
  return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// Adobe's writers store CMYK inverted, and almost every CMYK JPEG comes
// from one; the others store ink amounts as they are.
void CmykRowToRgb(const JSAMPLE* cmyk, std::uint8_t* rgb, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    const int k = inverted ? cmyk[3] : 255 - cmyk[3];
    for (int c = 0; c < 3; ++c) {
      const int ink = inverted ? cmyk[c] : 255 - cmyk[c];
      rgb[c] = static_cast<std::uint8_t>(ink * k / 255);
    }
  }
}

// libjpeg keeps every coefficient of a progressive or multi-scan JPEG until
// its last scan: 64 of 2 bytes for each 8x8 block of each component.
std::int64_t CoefficientBytes(const jpeg_decompress_struct& info) {
  if (!info.progressive_mode && info.comps_in_scan >= info.num_components) return 0;
  const auto roundedUp = [](std::int64_t count, std::int64_t multiple) {
    return (count + multiple - 1) / multiple * multiple;
  };
  std::int64_t bytes = 0;
  for (int c = 0; c < info.num_components; ++c) {
    const jpeg_component_info& component = info.comp_info[c];
    bytes += roundedUp(component.width_in_blocks, component.h_samp_factor) *
             roundedUp(component.height_in_blocks, component.v_samp_factor) * static_cast<std::int64_t>(sizeof(JBLOCK));
  }
  return bytes;
}

// Its own frame, so the leases' temporaries are gone before libjpeg can jump.
bool LeasePixels(const jpeg_decompress_struct& info, RgbImage& image, PixelLease& coefficients) {
  auto picture = ReserveSize(info.image_width, info.image_height, kRgbBytes);
  if (!picture) return false;
  auto held = ReservePixelBytes(CoefficientBytes(info));
  if (!held) return false;
  image.lease = std::move(*picture);
  coefficients = std::move(*held);
  return true;
}

// Kept out of DecodeJpeg's frame so nothing with a destructor lives between
// setjmp and a possible longjmp; what it fills belongs to the caller.
bool ReadJpeg(jpeg_decompress_struct& info, JpegErrorManager& errors, jpeg_progress_mgr& progress, const Bytes& data,
              RgbImage& image, PixelLease& coefficients, std::vector<JSAMPLE>& cmykRow) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&info);
  info.progress = &progress;
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  if (!LeasePixels(info, image, coefficients)) return false;
  const bool cmyk = IsCmyk(info);
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_components != (cmyk ? 4 : 3)) return false;
  image.width = static_cast<int>(info.output_width);
  image.height = static_cast<int>(info.output_height);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  if (cmyk) cmykRow.resize(static_cast<std::size_t>(image.width) * 4);
  while (info.output_scanline < info.output_height) {
    std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(info.output_scanline) * image.width * 3;
    JSAMPROW row = cmyk ? cmykRow.data() : out;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    if (cmyk) CmykRowToRgb(row, out, image.width, info.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

std::optional<RgbImage> DecodeJpeg(const Bytes& data) {
  auto image = std::make_unique<RgbImage>();
  auto errors = std::make_unique<JpegErrorManager>();
  auto info = std::make_unique<jpeg_decompress_struct>();
  auto progress = std::make_unique<jpeg_progress_mgr>();
  PixelLease coefficients;
  std::vector<JSAMPLE> cmykRow;
  info->err = jpeg_std_error(&errors->base);
  errors->base.error_exit = JpegErrorExit;
  errors->base.emit_message = JpegWarningIsFailure;
  progress->progress_monitor = LimitScans;
  const bool ok = ReadJpeg(*info, *errors, *progress, data, *image, coefficients, cmykRow);
  jpeg_destroy_decompress(info.get());
  if (!ok) return std::nullopt;
  return std::move(*image);
}

}  // namespace vantorel::picture
