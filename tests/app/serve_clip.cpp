// serve_clip SECONDS PHOTO [FPS]: serves a 640x480 clip of the photo,
// SECONDS long at FPS frames a second (10 unless given), over RTSP on
// 127.0.0.1 until it is terminated. Prints the address on a line of its own
// once the server listens.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/camera/RtspTestServer.h"
#include "tests/camera/VideoClips.h"
#include "tests/support/TestEnvironment.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: serve_clip SECONDS PHOTO [FPS]\n");
    return 2;
  }
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // the server's thread inherits the mask

  const vantorel::test::TemporaryDirectory folder;
  const std::filesystem::path clip = std::filesystem::path(folder.path()) / "clip.avi";
  const int fps = argc == 4 ? std::atoi(argv[3]) : 10;
  const int seconds = std::atoi(argv[1]);
  if (fps <= 0 || seconds <= 0) {
    std::fprintf(stderr, "serve_clip: SECONDS and FPS are whole numbers above 0\n");
    return 2;
  }
  const std::string error = vantorel::test::MakeClip(clip, {{argv[2], seconds * fps}}, {640, 480, fps});
  if (!error.empty()) {
    std::fprintf(stderr, "serve_clip: %s\n", error.c_str());
    return 1;
  }
  vantorel::test::RtspTestServer server(clip);
  if (server.port() == 0) return 1;
  std::printf("%s\n", server.address().c_str());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stop, &signal);
  return 0;
}
