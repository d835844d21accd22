#pragma once
// The watch itself: frames from the feed, at most one per interval searched
// by the service, and an event for each face worth reporting.
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

#include "camera/VideoFeed.h"
#include "face/FaceServiceClient.h"
#include "watch/FrameSearch.h"
#include "watch/SightingMemory.h"
#include "watch/WatchCommandLine.h"
#include "watch/WatchEvent.h"

namespace vantorel {

enum class WatchEnd { SourceEnded, SourceFailed, ServiceRefused, Stopped };

// The progress line redrawn on a terminal, e.g. "at 38.2 s: 77 frames
// searched, 5 events".
std::string ProgressLine(double seconds, int searched, int events);

// How long to wait before asking an unreachable service again: 0.5 s,
// doubling up to 10 s, back to 0.5 s once it answers.
class RetryDelay {
 public:
  std::chrono::milliseconds Next();
  void Reset() { next_ = kFirst; }

  static constexpr std::chrono::milliseconds kFirst{500};
  static constexpr std::chrono::milliseconds kLongest{10000};

 private:
  std::chrono::milliseconds next_ = kFirst;
};

class Watcher {
 public:
  // Events go to `events`, errors to `messages`, and a progress line too
  // when `messages` is a terminal.
  Watcher(VideoFeed& feed, FaceServiceClient& client, const WatchOptions& options, std::FILE* events,
          std::FILE* messages, bool messagesOnTerminal);

  // Until the source ends or fails, the service refuses, or `stopRequested`
  // says so (looked at between frames and while waiting).
  WatchEnd Run(const std::function<bool()>& stopRequested);

 private:
  WatchEnd Watch(const std::function<bool()>& stopRequested);
  // The frame's time on the watch's clock: the stream's for a file, the
  // wall clock's since the start for live sources.
  double WatchSeconds(const VideoFrame& frame) const;
  bool DueForSearch(double seconds) const;
  // Searches the frame until the service answers; nothing once it refuses
  // or a stop is asked for. A live source does not wait: the next frame goes.
  std::optional<WatchEnd> Search(const VideoFrame& frame, double seconds, const std::function<bool()>& stopRequested);
  void Report(const VideoFrame& frame, double seconds, const std::vector<SeenFace>& faces);
  void Say(const std::string& message);
  void ShowProgress(double seconds);
  void ClearProgress();
  // Sleeps `delay`, or less when a stop is asked for.
  static void Pause(std::chrono::milliseconds delay, const std::function<bool()>& stopRequested);

  VideoFeed& feed_;
  FaceServiceClient& client_;
  const WatchOptions& options_;
  std::FILE* events_;
  std::FILE* messages_;
  const bool terminal_;
  bool progressShown_ = false;
  int searched_ = 0;
  int reported_ = 0;
  const bool live_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::optional<double> lastSearch_;
  SightingMemory sightings_;
  RetryDelay retry_;
};

}  // namespace vantorel
