#pragma once
// The video feed on GStreamer: uridecodebin (files, rtsp://, http(s)://,
// v4l2:// for cameras) → videoconvert → RGB → appsink.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "camera/GstHandles.h"
#include "camera/VideoFeed.h"
#include "camera/VideoSource.h"

namespace vantorel {

class GstVideoFeed final : public VideoFeed {
 public:
  GstVideoFeed(VideoSource source, FeedOptions options);
  ~GstVideoFeed() override;
  GstVideoFeed(const GstVideoFeed&) = delete;
  GstVideoFeed& operator=(const GstVideoFeed&) = delete;

  bool Start() override;
  void Stop() override;
  std::optional<VideoFrame> TakeLatest() override;
  std::optional<VideoFrame> WaitFrame(std::chrono::milliseconds timeout) override;
  FeedStatus Status() const override;

 private:
  static GstFlowReturn OnNewSample(GstAppSink* sink, gpointer feed);
  static GstBusSyncReply OnBusMessage(GstBus* bus, GstMessage* message, gpointer feed);
  static void OnPadAdded(GstElement* decoder, GstPad* pad, gpointer feed);
  static void OnSourceSetup(GstElement* decoder, GstElement* source, gpointer feed);

  // The pipeline for source_, or nothing with the reason.
  gst::ObjectPtr<GstElement> BuildPipeline(std::string& reason);
  void Deliver(VideoFrame frame);
  void TakeMessage(GstMessage* message);
  // Changes the status unless it already ended or failed.
  void Finish(FeedState state, std::string reason);

  VideoSource source_;
  FeedOptions options_;
  gst::ObjectPtr<GstElement> pipeline_;
  GstElement* convert_ = nullptr;  // the pipeline's, where the decoder's video pad goes

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<VideoFrame> pending_;
  FeedStatus status_;
  bool stopping_ = false;
  std::uint64_t delivered_ = 0;
  double lastSeconds_ = 0;
};

std::unique_ptr<VideoFeed> OpenVideoFeed(const VideoSource& source, FeedOptions options);

// The pacing that suits a source: every frame of a file, the newest of a
// camera or a stream.
FeedPacing PacingFor(VideoSource::Kind kind);

}  // namespace vantorel
