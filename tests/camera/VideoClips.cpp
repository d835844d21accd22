#include "tests/camera/VideoClips.h"

#include <algorithm>

#include "base/FileReading.h"
#include "tests/support/ChildProcess.h"

namespace vantorel::test {
namespace {

// gst-launch-1.0's words for the clip: one branch per photo, joined in order
// by concat. Each word is one argument, spaces and all.
std::vector<std::string> PipelineWords(const std::filesystem::path& clip, const std::vector<ClipScene>& scenes,
                                       const ClipFormat& format) {
  std::vector<std::string> words{VANTOREL_GST_LAUNCH, "-q", "concat", "name=joined", "!", "videoconvert", "!",
                                 "jpegenc", "quality=90", "!", "avimux", "!", "filesink", "location=" + clip.string()};
  const std::string size = "video/x-raw,format=I420,width=" + std::to_string(format.width) +
                           ",height=" + std::to_string(format.height) + ",pixel-aspect-ratio=1/1";
  const std::string rate = "video/x-raw,framerate=" + std::to_string(format.framesPerSecond) + "/1";
  for (const ClipScene& scene : scenes) {
    const std::vector<std::string> branch{
        "filesrc", "location=" + scene.photo.string(), "!", "jpegdec", "!", "videoconvert", "!", "videoscale",
        "add-borders=true", "!", size, "!", "imagefreeze", "num-buffers=" + std::to_string(scene.frames), "!", rate,
        "!", "joined."};
    words.insert(words.end(), branch.begin(), branch.end());
  }
  return words;
}

}  // namespace

// Made by gst-launch-1.0 in a process of its own: a test that only reads
// clips through another program starts no GStreamer of its own.
std::string MakeClip(const std::filesystem::path& clip, const std::vector<ClipScene>& scenes,
                     const ClipFormat& format) {
  const std::string log = clip.string() + ".log";
  const int exitCode = WaitForExit(StartProgram(PipelineWords(clip, scenes, format), "/dev/null", log));
  const std::string said = ReadWholeFile(log).value_or("");
  std::filesystem::remove(log);
  if (exitCode == 0) return {};
  return said.empty() ? "gst-launch-1.0 failed" : said;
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
