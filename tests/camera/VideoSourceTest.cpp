// What a typed source means, and the cameras the device monitor lists.
#include <gtest/gtest.h>

#include "camera/VideoSource.h"

namespace vantorel {
namespace {

using Kind = VideoSource::Kind;

TEST(SourceFromTextTest, TellsStreamsCamerasAndFilesApart) {
  struct Case {
    const char* text;
    Kind kind;
    const char* location;
  };
  // These cases show the rules: the scheme is matched in any case and needs "://"
  // ("rtsp:/one-slash" is a file); only rtsp, http and https are network schemes; whitespace
  // around the text is trimmed; /dev/video nodes are devices, while /dev/null is a file; non-ASCII
  // paths are kept as given.
  const Case cases[] = {
      {"rtsp://127.0.0.1:8554/cam", Kind::Network, "rtsp://127.0.0.1:8554/cam"},
      {"RTSP://Camera/Stream", Kind::Network, "RTSP://Camera/Stream"},
      {"http://host/video.mjpg", Kind::Network, "http://host/video.mjpg"},
      {"https://host/live", Kind::Network, "https://host/live"},
      {"  rtsp://host/a \n", Kind::Network, "rtsp://host/a"},
      {"/dev/video0", Kind::Device, "/dev/video0"},
      {"/dev/video12", Kind::Device, "/dev/video12"},
      {"clip.avi", Kind::File, "clip.avi"},
      {"/home/me/my clip.mp4", Kind::File, "/home/me/my clip.mp4"},
      {"rtsp:/one-slash", Kind::File, "rtsp:/one-slash"},
      {"ftp://host/file.avi", Kind::File, "ftp://host/file.avi"},
      {"/dev/null", Kind::File, "/dev/null"},
      {"录像.avi", Kind::File, "录像.avi"},
  };
  for (const Case& c : cases) {
    const auto source = SourceFromText(c.text);
    ASSERT_TRUE(source) << c.text;
    EXPECT_EQ(source->kind, c.kind) << c.text;
    EXPECT_EQ(source->location, c.location) << c.text;
    // For every typed source, the name shown is the location itself.
    EXPECT_EQ(source->displayName, c.location) << c.text;
  }
}

TEST(SourceFromTextTest, BlankTextIsNoSource) {
  // Text made only of spaces, tabs or line breaks gives no source, the same as empty text.
  for (const char* text : {"", " ", "\t\r\n "}) EXPECT_FALSE(SourceFromText(text)) << '"' << text << '"';
}

// This machine has no camera; where one is, each must be a device node
// with a name to show.
TEST(ListCamerasTest, ListsOnlyDeviceNodes) {
  // With no camera the list is empty and the loop checks nothing; it judges only what is listed.
  for (const VideoSource& camera : ListCameras()) {
    EXPECT_EQ(camera.kind, Kind::Device);
    EXPECT_TRUE(camera.location.starts_with("/dev/")) << camera.location;
    EXPECT_FALSE(camera.displayName.empty()) << camera.location;
  }
}

}  // namespace
}  // namespace vantorel
