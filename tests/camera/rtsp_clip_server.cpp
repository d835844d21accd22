// Serves a clip over RTSP on 127.0.0.1, for tests that keep GStreamer out of
// their own process: prints the clip's address, then serves until it is
// ended (SIGTERM).
#include <unistd.h>

#include <cstdio>

#include "tests/camera/RtspTestServer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: rtsp_clip_server CLIP\n", stderr);
    return 2;
  }
  vantorel::test::RtspTestServer server(argv[1]);
  if (server.port() == 0) return 1;
  std::printf("%s\n", server.address().c_str());
  std::fflush(stdout);
  for (;;) pause();
}
