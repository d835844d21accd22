#pragma once
// Frames of a video source as 8-bit RGB pictures, shared by the window's
// live view and the headless watcher.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/PictureDecoder.h"

namespace vantorel {

struct VideoFrame {
  RgbImage image;
  std::uint64_t number = 0;  // 0 for the first frame the feed delivered
  double seconds = 0;        // stream time: from the start of a file
};

enum class FeedState { Starting, Playing, Ended, Failed };

struct FeedStatus {
  FeedState state = FeedState::Starting;
  std::string reason;  // for Failed (and Ended), a sentence a person can read
};

// How frames reach the consumer.
enum class FeedPacing {
  // Every frame, and the source waits for the consumer: a file is read as
  // fast as its frames are taken, none dropped.
  EveryFrame,
  // The source runs at its own pace (a file at playing speed); a frame not
  // taken before the next one arrives is dropped.
  LatestFrame,
};

class VideoFeed {
 public:
  virtual ~VideoFeed() = default;

  // Starts the source without waiting for it; false, with the reason in
  // Status(), when no pipeline could be made for it. A source that fails
  // later (a missing file, a refused address) says so through Status().
  virtual bool Start() = 0;
  // Stops the source and drops what was not taken; returns promptly, also
  // while a network source does not answer.
  virtual void Stop() = 0;
  // The newest frame not taken yet, without waiting.
  virtual std::optional<VideoFrame> TakeLatest() = 0;
  // The next frame, waiting up to `timeout`; nothing at once when the feed
  // has ended or failed and no frame is left.
  virtual std::optional<VideoFrame> WaitFrame(std::chrono::milliseconds timeout) = 0;
  virtual FeedStatus Status() const = 0;
};

struct FeedOptions {
  FeedPacing pacing = FeedPacing::LatestFrame;
  // Called on a GStreamer thread after a frame arrived, and after the
  // status changed: a place to wake the window's loop (Fl::awake), not to
  // take the frame or do work.
  std::function<void()> onFrame;
  std::function<void()> onStatus;
};

}  // namespace vantorel
