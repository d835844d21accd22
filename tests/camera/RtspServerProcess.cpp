/*
 * Starts the clip server program on the clip, sending its standard output and errors to files in
 * its own temporary folder, then checks the output file every 20 ms for up to 20 seconds. The
 * address is the first complete line the program prints; it stays empty if the program cannot
 * start or prints nothing in time. The destructor ends a started program with SIGTERM and waits
 * for it to exit.
 */
#include "tests/camera/RtspServerProcess.h"

#include <signal.h>

#include <chrono>
#include <thread>

#include "base/FileReading.h"
#include "tests/support/ChildProcess.h"

namespace vantorel::test {

RtspServerProcess::RtspServerProcess(const std::filesystem::path& clip) {
  const std::string output = folder_.path() + "/address.txt";
  pid_ = StartProgram({VANTOREL_RTSP_CLIP_SERVER, clip.string()}, output, folder_.path() + "/errors.txt");
  if (pid_ == -1) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string said = ReadWholeFile(output).value_or("");
    // Only text ending in a newline counts, so an address that is still being written is not
    // taken.
    if (said.ends_with("\n")) {
      address_ = said.substr(0, said.size() - 1);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

RtspServerProcess::~RtspServerProcess() {
  if (pid_ == -1) return;
  kill(pid_, SIGTERM);
  WaitForExit(pid_);
}

}  // namespace vantorel::test
