// serve_clip SECONDS PHOTO: serves a clip of the photo, SECONDS long at 10
// frames a second, over RTSP on 127.0.0.1 until it is terminated. Prints
// the address on a line of its own once the server listens.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/camera/RtspTestServer.h"
#include "tests/camera/VideoClips.h"
#include "tests/support/TestEnvironment.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: serve_clip SECONDS PHOTO\n");
    return 2;
  }
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // the server's thread inherits the mask

  const vantorel::test::TemporaryDirectory folder;
  const std::filesystem::path clip = std::filesystem::path(folder.path()) / "clip.avi";
  const std::string error = vantorel::test::MakeClip(clip, {{argv[2], std::stoi(argv[1]) * 10}}, {640, 480, 10});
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
