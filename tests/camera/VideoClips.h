#pragma once
// Short video clips made by the tests with GStreamer from still photos, and
// what the photos look like, to compare frames with.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "base/PictureDecoder.h"

namespace vantorel::test {

struct ClipScene {
  std::filesystem::path photo;  // JPEG
  int frames = 1;
};

struct ClipFormat {
  int width = 320;
  int height = 240;
  int framesPerSecond = 4;
};

// An MJPEG-in-AVI clip at `clip`: each photo scaled into the frame (bars
// where its shape differs) and shown for its number of frames, in order.
// Empty on success, else GStreamer's error.
std::string MakeClip(const std::filesystem::path& clip, const std::vector<ClipScene>& scenes, const ClipFormat& format);

// The mean colour of the middle part of `image`, a quarter of its width and
// height.
std::array<double, 3> MiddleColour(const RgbImage& image);
// The mean colour of the part of `photo` that MiddleColour sees of a frame
// of `format` the photo was scaled into.
std::array<double, 3> MiddleColourInFrame(const RgbImage& photo, const ClipFormat& format);

// The photo as decoded, for its colours; an empty image when it cannot be read.
RgbImage ReadPhoto(const std::filesystem::path& photo);

}  // namespace vantorel::test
