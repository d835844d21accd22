#include "tests/camera/RtspTestServer.h"

#include <condition_variable>
#include <mutex>

namespace vantorel::test {
namespace {

GstRTSPFilterResult RemoveClient(GstRTSPServer*, GstRTSPClient*, gpointer) { return GST_RTSP_FILTER_REMOVE; }

// Work for the server's own thread, run there and waited for.
template <typename Work>
void RunOnContext(GMainContext* context, Work work) {
  // The callback reaches these locals through pointers; the wait at the end keeps them alive until
  // it has finished.
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  struct Call {
    Work* work;
    std::mutex* mutex;
    std::condition_variable* done;
    bool* finished;
  } call{&work, &mutex, &done, &finished};
  g_main_context_invoke(
      context,
      [](gpointer data) -> gboolean {
        auto& call = *static_cast<Call*>(data);
        (*call.work)();
        const std::lock_guard lock(*call.mutex);
        *call.finished = true;
        call.done->notify_all();
        return G_SOURCE_REMOVE;
      },
      &call);
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return finished; });
}

}  // namespace

RtspTestServer::RtspTestServer(const std::filesystem::path& clip)
    : context_(g_main_context_new()), loop_(g_main_loop_new(context_.get(), FALSE)), server_(gst_rtsp_server_new()) {
  gst::EnsureInitialised();
  gst_rtsp_server_set_address(server_.get(), "127.0.0.1");
  // Service "0" lets the system pick a free port, which is read back after attaching.
  gst_rtsp_server_set_service(server_.get(), "0");
  GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
  const std::string launch =
      "( filesrc location=\"" + clip.string() + "\" ! avidemux ! rtpjpegpay name=pay0 pt=26 )";
  gst_rtsp_media_factory_set_launch(factory, launch.c_str());
  const gst::GObjectPtr<GstRTSPMountPoints> mounts(gst_rtsp_server_get_mount_points(server_.get()));
  gst_rtsp_mount_points_add_factory(mounts.get(), "/clip", factory);  // the mount points take it
  // The source id is 0 when attaching fails; the port then stays 0 and no thread is started.
  listening_ = gst_rtsp_server_attach(server_.get(), context_.get());
  if (listening_ == 0) return;
  port_ = gst_rtsp_server_get_bound_port(server_.get());
  thread_ = std::thread([this] { g_main_loop_run(loop_.get()); });
}

RtspTestServer::~RtspTestServer() {
  Shutdown();
  if (!thread_.joinable()) return;
  // The loop is quit only after Shutdown, because Shutdown needs the running loop to carry out its
  // work; in the other order RunOnContext would wait forever.
  g_main_loop_quit(loop_.get());
  thread_.join();
}

void RtspTestServer::Shutdown() {
  if (!thread_.joinable() || listening_ == 0) return;
  RunOnContext(context_.get(), [this] {
    // Destroying the listening source stops new connections, and the filter then removes every
    // connected client. Both are done on the loop's thread, where the server is otherwise used.
    if (GSource* source = g_main_context_find_source_by_id(context_.get(), listening_)) g_source_destroy(source);
    listening_ = 0;
    gst_rtsp_server_client_filter(server_.get(), &RemoveClient, nullptr);
  });
}

}  // namespace vantorel::test
