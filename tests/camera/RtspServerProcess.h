#pragma once
// The RTSP test server as a process of its own (rtsp_clip_server), so that
// the test that uses it starts no GStreamer itself.
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "tests/support/TestEnvironment.h"

namespace vantorel::test {

class RtspServerProcess {
 public:
  // Serves `clip`; address() is empty when the server did not start.
  explicit RtspServerProcess(const std::filesystem::path& clip);
  ~RtspServerProcess();
  RtspServerProcess(const RtspServerProcess&) = delete;
  RtspServerProcess& operator=(const RtspServerProcess&) = delete;

  const std::string& address() const { return address_; }

 private:
  TemporaryDirectory folder_;
  pid_t pid_ = -1;
  std::string address_;
};

}  // namespace vantorel::test
