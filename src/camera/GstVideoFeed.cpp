#include "camera/GstVideoFeed.h"

#include "camera/GstFrame.h"

namespace vantorel {
namespace {

// The element's factory name, e.g. "rtspsrc".
std::string FactoryName(GstElement* element) {
  GstElementFactory* factory = gst_element_get_factory(element);
  return factory ? GST_OBJECT_NAME(factory) : "";
}

// What uridecodebin is to open for `source`; empty with the reason when
// the location makes no address.
std::string SourceUri(const VideoSource& source, std::string& reason) {
  switch (source.kind) {
    case VideoSource::Kind::Network: return source.location;
    case VideoSource::Kind::Device: return "v4l2://" + source.location;
    case VideoSource::Kind::File: break;
  }
  GError* error = nullptr;
  std::string uri = gst::TakeText(gst_filename_to_uri(source.location.c_str(), &error));
  if (const gst::ErrorPtr owned{error}) reason = owned->message;
  return uri;
}

// The sentence for an error message: GStreamer's own, and the last line of
// its detail, which names the cause (No such file "/a/b.avi").
std::string ErrorReason(GstMessage* message) {
  GError* error = nullptr;
  gchar* debug = nullptr;
  gst_message_parse_error(message, &error, &debug);
  const gst::ErrorPtr owned{error};
  const std::string detail = gst::TakeText(debug);
  std::string reason = owned ? owned->message : "the video source failed";
  const std::string cause = detail.substr(detail.rfind('\n') == std::string::npos ? 0 : detail.rfind('\n') + 1);
  // A detail of one line is only the place in GStreamer's code.
  if (!cause.empty() && detail.find('\n') != std::string::npos) reason += " (" + cause + ")";
  return reason;
}

GstElement* AddElement(GstElement* pipeline, const char* factory) {
  GstElement* element = gst_element_factory_make(factory, nullptr);
  if (element) gst_bin_add(GST_BIN(pipeline), element);
  return element;
}

}  // namespace

FeedPacing PacingFor(VideoSource::Kind kind) {
  return kind == VideoSource::Kind::File ? FeedPacing::EveryFrame : FeedPacing::LatestFrame;
}

std::unique_ptr<VideoFeed> OpenVideoFeed(const VideoSource& source, FeedOptions options) {
  return std::make_unique<GstVideoFeed>(source, std::move(options));
}

GstVideoFeed::GstVideoFeed(VideoSource source, FeedOptions options)
    : source_(std::move(source)), options_(std::move(options)) {
  gst::EnsureInitialised();
}

GstVideoFeed::~GstVideoFeed() { Stop(); }

gst::ObjectPtr<GstElement> GstVideoFeed::BuildPipeline(std::string& reason) {
  const std::string uri = SourceUri(source_, reason);
  if (uri.empty()) return nullptr;
  // The new pipeline's reference is floating until sunk into the handle.
  gst::ObjectPtr<GstElement> pipeline(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("video-feed"))));
  GstElement* decoder = AddElement(pipeline.get(), "uridecodebin");
  convert_ = AddElement(pipeline.get(), "videoconvert");
  GstElement* sink = AddElement(pipeline.get(), "appsink");
  if (!decoder || !convert_ || !sink || !gst_element_link(convert_, sink)) {
    reason = "GStreamer lacks the elements to decode video (uridecodebin, videoconvert, appsink)";
    return nullptr;
  }
  // Only the video of a file with sound: other streams are not exposed.
  const gst::CapsPtr video(gst_caps_from_string("video/x-raw"));
  g_object_set(decoder, "uri", uri.c_str(), "caps", video.get(), "expose-all-streams", FALSE, nullptr);
  g_signal_connect(decoder, "pad-added", G_CALLBACK(&GstVideoFeed::OnPadAdded), this);
  g_signal_connect(decoder, "source-setup", G_CALLBACK(&GstVideoFeed::OnSourceSetup), this);

  const bool everyFrame = options_.pacing == FeedPacing::EveryFrame;
  const gst::CapsPtr rgb(gst_caps_from_string("video/x-raw,format=RGB"));
  auto* appSink = GST_APP_SINK(sink);
  gst_app_sink_set_caps(appSink, rgb.get());
  gst_app_sink_set_max_buffers(appSink, 1);
  gst_app_sink_set_drop(appSink, !everyFrame);
  // Every frame: as fast as they are taken. The newest: at the source's pace.
  g_object_set(sink, "sync", everyFrame ? FALSE : TRUE, nullptr);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = &GstVideoFeed::OnNewSample;
  gst_app_sink_set_callbacks(appSink, &callbacks, this, nullptr);

  const gst::ObjectPtr<GstBus> bus(gst_element_get_bus(pipeline.get()));
  gst_bus_set_sync_handler(bus.get(), &GstVideoFeed::OnBusMessage, this, nullptr);
  return pipeline;
}

bool GstVideoFeed::Start() {
  Stop();
  {
    const std::lock_guard lock(mutex_);
    status_ = {FeedState::Starting, {}};
    stopping_ = false;
    pending_.reset();
    delivered_ = 0;
    lastSeconds_ = 0;
  }
  std::string reason;
  pipeline_ = BuildPipeline(reason);
  if (!pipeline_) {
    Finish(FeedState::Failed, reason);
    return false;
  }
  // A failure to start (a missing file) arrives as an error message.
  gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING);
  return true;
}

void GstVideoFeed::Stop() {
  if (!pipeline_) return;
  {
    // Lets a frame waiting for its consumer go, so that the streaming
    // thread can be stopped.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    pending_.reset();
  }
  changed_.notify_all();
  gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
  const gst::ObjectPtr<GstBus> bus(gst_element_get_bus(pipeline_.get()));
  gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
  pipeline_.reset();
  convert_ = nullptr;
  // The caller knows: no onStatus, which may reach an owner being torn down.
  {
    const std::lock_guard lock(mutex_);
    if (status_.state == FeedState::Starting || status_.state == FeedState::Playing)
      status_ = {FeedState::Ended, "stopped"};
  }
  changed_.notify_all();
}

std::optional<VideoFrame> GstVideoFeed::TakeLatest() {
  const std::lock_guard lock(mutex_);
  std::optional<VideoFrame> frame = std::move(pending_);
  pending_.reset();
  changed_.notify_all();
  return frame;
}

std::optional<VideoFrame> GstVideoFeed::WaitFrame(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [this] {
    return pending_ || status_.state == FeedState::Ended || status_.state == FeedState::Failed;
  });
  std::optional<VideoFrame> frame = std::move(pending_);
  pending_.reset();
  changed_.notify_all();
  return frame;
}

FeedStatus GstVideoFeed::Status() const {
  const std::lock_guard lock(mutex_);
  return status_;
}

void GstVideoFeed::Deliver(VideoFrame frame) {
  {
    std::unique_lock lock(mutex_);
    if (options_.pacing == FeedPacing::EveryFrame) changed_.wait(lock, [this] { return !pending_ || stopping_; });
    if (stopping_) return;
    pending_ = std::move(frame);
  }
  changed_.notify_all();
  if (options_.onFrame) options_.onFrame();
}

void GstVideoFeed::Finish(FeedState state, std::string reason) {
  {
    const std::lock_guard lock(mutex_);
    if (status_.state == FeedState::Ended || status_.state == FeedState::Failed) return;
    status_ = {state, std::move(reason)};
  }
  changed_.notify_all();
  if (options_.onStatus) options_.onStatus();
}

void GstVideoFeed::TakeMessage(GstMessage* message) {
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
      Finish(FeedState::Failed, ErrorReason(message));
      break;
    case GST_MESSAGE_EOS:
      Finish(FeedState::Ended, "the video ended");
      break;
    case GST_MESSAGE_STATE_CHANGED: {
      if (GST_MESSAGE_SRC(message) != GST_OBJECT(pipeline_.get())) break;
      GstState now = GST_STATE_NULL;
      gst_message_parse_state_changed(message, nullptr, &now, nullptr);
      if (now != GST_STATE_PLAYING) break;
      bool changed = false;
      {
        const std::lock_guard lock(mutex_);
        changed = status_.state == FeedState::Starting;
        if (changed) status_.state = FeedState::Playing;
      }
      if (changed && options_.onStatus) options_.onStatus();
      break;
    }
    default:
      break;
  }
}

GstFlowReturn GstVideoFeed::OnNewSample(GstAppSink* sink, gpointer feed) {
  auto& self = *static_cast<GstVideoFeed*>(feed);
  const gst::SamplePtr sample(gst_app_sink_pull_sample(sink));
  if (!sample) return GST_FLOW_EOS;
  std::optional<VideoFrame> frame = gst::FrameFromSample(sample.get(), self.delivered_, self.lastSeconds_);
  if (!frame) return GST_FLOW_OK;
  ++self.delivered_;
  self.lastSeconds_ = frame->seconds;
  self.Deliver(std::move(*frame));
  return GST_FLOW_OK;
}

GstBusSyncReply GstVideoFeed::OnBusMessage(GstBus*, GstMessage* message, gpointer feed) {
  static_cast<GstVideoFeed*>(feed)->TakeMessage(message);
  return GST_BUS_DROP;
}

// The decoder's first video stream goes on to the conversion.
void GstVideoFeed::OnPadAdded(GstElement*, GstPad* pad, gpointer feed) {
  auto& self = *static_cast<GstVideoFeed*>(feed);
  const gst::ObjectPtr<GstPad> next(gst_element_get_static_pad(self.convert_, "sink"));
  if (gst_pad_is_linked(next.get())) return;
  const gst::CapsPtr caps(gst_pad_get_current_caps(pad));
  const GstStructure* format = caps ? gst_caps_get_structure(caps.get(), 0) : nullptr;
  if (format && !gst_structure_has_name(format, "video/x-raw")) return;
  gst_pad_link(pad, next.get());
}

// RTSP over TCP: a stream that stops closes its connection, which is seen at
// once, where UDP waits out a time-out; and bounded waits for a network
// source that does not answer.
void GstVideoFeed::OnSourceSetup(GstElement*, GstElement* source, gpointer) {
  const std::string factory = FactoryName(source);
  if (factory == "rtspsrc") {
    gst_util_set_object_arg(G_OBJECT(source), "protocols", "tcp");
    g_object_set(source, "tcp-timeout", static_cast<guint64>(5 * G_USEC_PER_SEC), "latency", 200u, nullptr);
  } else if (factory == "souphttpsrc") {
    g_object_set(source, "timeout", 5u, nullptr);
  }
}

}  // namespace vantorel
