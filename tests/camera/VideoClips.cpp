#include "tests/camera/VideoClips.h"

#include <gst/gst.h>

#include <algorithm>

#include "base/FileReading.h"
#include "camera/GstHandles.h"

namespace vantorel::test {
namespace {

// One branch of the clip per photo, joined in order by concat.
std::string PipelineText(const std::vector<ClipScene>& scenes, const ClipFormat& format) {
  std::string text = "concat name=joined ! videoconvert ! jpegenc quality=90 ! avimux ! filesink name=out ";
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    text += "filesrc name=photo" + std::to_string(i) + " ! jpegdec ! videoconvert ! videoscale add-borders=true ! " +
            "video/x-raw,format=I420,width=" + std::to_string(format.width) + ",height=" +
            std::to_string(format.height) + ",pixel-aspect-ratio=1/1 ! imagefreeze num-buffers=" +
            std::to_string(scenes[i].frames) + " ! video/x-raw,framerate=" + std::to_string(format.framesPerSecond) +
            "/1 ! joined. ";
  }
  return text;
}

void SetLocation(GstElement* pipeline, const std::string& name, const std::filesystem::path& location) {
  const gst::ObjectPtr<GstElement> element(gst_bin_get_by_name(GST_BIN(pipeline), name.c_str()));
  g_object_set(element.get(), "location", location.c_str(), nullptr);
}

// Plays the pipeline to its end; empty on success, else the error.
std::string RunToEnd(GstElement* pipeline) {
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  const gst::ObjectPtr<GstBus> bus(gst_element_get_bus(pipeline));
  GstMessage* message = gst_bus_timed_pop_filtered(bus.get(), 60 * GST_SECOND,
                                                   static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  std::string error;
  if (!message) {
    error = "the clip took over a minute";
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* failure = nullptr;
    gst_message_parse_error(message, &failure, nullptr);
    const gst::ErrorPtr owned(failure);
    error = owned->message;
  }
  if (message) gst_message_unref(message);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  return error;
}

}  // namespace

std::string MakeClip(const std::filesystem::path& clip, const std::vector<ClipScene>& scenes, const ClipFormat& format) {
  gst::EnsureInitialised();
  GError* failure = nullptr;
  const gst::ObjectPtr<GstElement> pipeline(gst_parse_launch(PipelineText(scenes, format).c_str(), &failure));
  if (const gst::ErrorPtr owned{failure}) return owned->message;
  SetLocation(pipeline.get(), "out", clip);
  for (std::size_t i = 0; i < scenes.size(); ++i)
    SetLocation(pipeline.get(), "photo" + std::to_string(i), scenes[i].photo);
  return RunToEnd(pipeline.get());
}

namespace {

// The mean colour of the pixels of `image` within `width` by `height` pixels
// around its middle.
std::array<double, 3> MeanAroundMiddle(const RgbImage& image, double width, double height) {
  const int left = static_cast<int>((image.width - width) / 2);
  const int top = static_cast<int>((image.height - height) / 2);
  std::array<double, 3> sum{};
  int count = 0;
  for (int y = std::max(top, 0); y < std::min(image.height - top, image.height); ++y)
    for (int x = std::max(left, 0); x < std::min(image.width - left, image.width); ++x, ++count)
      for (int c = 0; c < 3; ++c) sum[c] += image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3 + c];
  for (double& channel : sum) channel /= count > 0 ? count : 1;
  return sum;
}

}  // namespace

std::array<double, 3> MiddleColour(const RgbImage& image) {
  return MeanAroundMiddle(image, image.width / 4.0, image.height / 4.0);
}

std::array<double, 3> MiddleColourInFrame(const RgbImage& photo, const ClipFormat& format) {
  // The photo is scaled by the smaller ratio and centred.
  const double scale = std::min(static_cast<double>(format.width) / photo.width,
                                static_cast<double>(format.height) / photo.height);
  return MeanAroundMiddle(photo, format.width / 4.0 / scale, format.height / 4.0 / scale);
}

RgbImage ReadPhoto(const std::filesystem::path& photo) {
  const auto bytes = ReadWholeFileBytes(photo);
  if (!bytes) return {};
  return DecodePicture(*bytes).value_or(RgbImage{});
}

}  // namespace vantorel::test
