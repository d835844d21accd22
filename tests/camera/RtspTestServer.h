#pragma once
// An RTSP server on 127.0.0.1 that serves an MJPEG clip at playing speed,
// made with GStreamer's RTSP server library and run on a thread of its own.
#include <filesystem>
#include <string>
#include <thread>

#include <gst/rtsp-server/rtsp-server.h>

#include "camera/GstHandles.h"

namespace vantorel::test {

class RtspTestServer {
 public:
  // Serves `clip` (MJPEG in AVI) at rtsp://127.0.0.1:PORT/clip, from its
  // start to each client.
  explicit RtspTestServer(const std::filesystem::path& clip);
  ~RtspTestServer();
  RtspTestServer(const RtspTestServer&) = delete;
  RtspTestServer& operator=(const RtspTestServer&) = delete;

  // 0 when the server could not start.
  int port() const { return port_; }
  std::string address() const { return "rtsp://127.0.0.1:" + std::to_string(port_) + "/clip"; }

  // Closes the clients' connections and stops listening, as a camera that
  // is switched off.
  void Shutdown();

 private:
  struct ContextUnref {
    void operator()(GMainContext* context) const { g_main_context_unref(context); }
  };
  struct LoopUnref {
    void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
  };

  std::unique_ptr<GMainContext, ContextUnref> context_;
  std::unique_ptr<GMainLoop, LoopUnref> loop_;
  gst::GObjectPtr<GstRTSPServer> server_;
  guint listening_ = 0;  // the server's source in context_
  int port_ = 0;
  std::thread thread_;
};

}  // namespace vantorel::test
