/*
 * Turns a GStreamer sample into a VideoFrame: the caps must describe RGB, the buffer is mapped for
 * reading, its rows are copied into a tightly packed picture, and the frame's time comes from the
 * sample's segment.
 */
#include "camera/GstFrame.h"

#include <gst/video/video.h>

#include <algorithm>

namespace vantorel::gst {
namespace {

double StreamSeconds(GstSample* sample, GstBuffer* buffer, double previousSeconds) {
  const GstSegment* segment = gst_sample_get_segment(sample);
  const GstClockTime pts = GST_BUFFER_PTS(buffer);
  // Without a segment or a valid presentation timestamp, the previous frame's time is repeated.
  if (!segment || !GST_CLOCK_TIME_IS_VALID(pts)) return previousSeconds;
  const guint64 streamTime = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts);
  if (!GST_CLOCK_TIME_IS_VALID(streamTime)) return previousSeconds;
  // Nanoseconds to seconds: a stream time of 1500000000 gives 1.5.
  return static_cast<double>(streamTime) / GST_SECOND;
}

}  // namespace

std::optional<VideoFrame> FrameFromSample(GstSample* sample, std::uint64_t number, double previousSeconds) {
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstCaps* caps = gst_sample_get_caps(sample);
  GstVideoInfo info;
  if (!buffer || !caps || !gst_video_info_from_caps(&info, caps) ||
      GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_RGB)
    return std::nullopt;
  GstVideoFrame mapped;
  if (!gst_video_frame_map(&mapped, &info, buffer, GST_MAP_READ)) return std::nullopt;
  VideoFrame frame;
  frame.number = number;
  frame.seconds = StreamSeconds(sample, buffer, previousSeconds);
  RgbImage& image = frame.image;
  image.width = GST_VIDEO_FRAME_WIDTH(&mapped);
  image.height = GST_VIDEO_FRAME_HEIGHT(&mapped);
  // Rows are copied one at a time because the mapped stride can exceed width * 3; a width of 5
  // gives 15 bytes per row, which a 16-byte stride would pad by one.
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
  const auto* rows = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, 0));
  const std::size_t stride = static_cast<std::size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, 0));
  image.pixels.resize(rowBytes * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y)
    std::copy_n(rows + stride * static_cast<std::size_t>(y), rowBytes, image.pixels.data() + rowBytes * y);
  gst_video_frame_unmap(&mapped);
  return frame;
}

}  // namespace vantorel::gst
