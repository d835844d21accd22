// Serves a clip over RTSP on 127.0.0.1, for tests and benchmarks that keep
// GStreamer out of their own process: prints the clip's address, then
// serves until it is ended (SIGTERM).
//   rtsp_clip_server CLIP                   an MJPEG-in-AVI clip
//   rtsp_clip_server PHOTO SECONDS FPS      a 640x480 clip of a still photo
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/camera/RtspTestServer.h"
#include "tests/camera/VideoClips.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The clip of the photo in `folder`; nothing, with the reason on stderr, when it cannot be made.
std::optional<std::filesystem::path> PhotoClip(const char* photo, const char* seconds, const char* fps,
                                               const vantorel::test::TemporaryDirectory& folder) {
  const int rate = std::atoi(fps), length = std::atoi(seconds);
  if (rate <= 0 || length <= 0) {
    std::fputs("rtsp_clip_server: SECONDS and FPS are whole numbers above 0\n", stderr);
    return std::nullopt;
  }
  const std::filesystem::path clip = std::filesystem::path(folder.path()) / "clip.avi";
  const std::string error = vantorel::test::MakeClip(clip, {{photo, length * rate}}, {640, 480, rate});
  if (error.empty()) return clip;
  std::fprintf(stderr, "rtsp_clip_server: %s\n", error.c_str());
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fputs("usage: rtsp_clip_server CLIP | rtsp_clip_server PHOTO SECONDS FPS\n", stderr);
    return 2;
  }
  const vantorel::test::TemporaryDirectory folder;
  const std::optional<std::filesystem::path> clip =
      argc == 2 ? std::optional<std::filesystem::path>(argv[1]) : PhotoClip(argv[1], argv[2], argv[3], folder);
  if (!clip) return 1;
  vantorel::test::RtspTestServer server(*clip);
  if (server.port() == 0) return 1;
  std::printf("%s\n", server.address().c_str());
  std::fflush(stdout);
  for (;;) pause();
}
