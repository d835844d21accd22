/*
 * Runs the watch loop. Watch waits for frames in 200 ms slices so that a stop request is seen
 * between waits, and uses DueForSearch to let at most one frame per interval through to Search.
 * Search asks the service through SearchFrame and uses RetryDelay to wait longer each time the
 * service cannot be reached. Answered faces go to Report, where SightingMemory decides which ones
 * become JSON lines. Say, ShowProgress and ClearProgress share the messages stream through
 * progressShown_, so an error never lands on the end of a progress line.
 */
#include "watch/Watcher.h"

#include <algorithm>
#include <thread>

#include "console/TerminalText.h"
#include "watch/FrameSearch.h"

namespace vantorel {
namespace {

using namespace std::chrono_literals;

// How long one wait for a frame lasts before the stop question is asked again.
constexpr std::chrono::milliseconds kFrameWait = 200ms;

// A delay of 1500 ms gives "1.5".
std::string SecondsText(std::chrono::milliseconds delay) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", delay.count() / 1000.0);
  return text;
}

}  // namespace

// Hands out the current delay, then doubles it for next time: 500, 1000, 2000, 4000 and 8000 ms,
// then 10000 ms from then on.
std::chrono::milliseconds RetryDelay::Next() {
  const std::chrono::milliseconds delay = next_;
  next_ = std::min(next_ * 2, kLongest);
  return delay;
}

std::string ProgressLine(double seconds, int searched, int events) {
  char text[96];
  std::snprintf(text, sizeof text, "at %.1f s: %d frame%s searched, %d event%s", seconds, searched,
                searched == 1 ? "" : "s", events, events == 1 ? "" : "s");
  return text;
}

Watcher::Watcher(VideoFeed& feed, FaceServiceClient& client, const WatchOptions& options, std::FILE* events,
                 std::FILE* messages, bool messagesOnTerminal)
    : feed_(feed),
      client_(client),
      options_(options),
      events_(events),
      messages_(messages),
      terminal_(messagesOnTerminal),
      live_(options.source.kind != VideoSource::Kind::File),
      sightings_(options.cooldownSeconds) {}

// The progress line is wiped however the run ends, so the messages main prints next start on a
// clean line.
WatchEnd Watcher::Run(const std::function<bool()>& stopRequested) {
  const WatchEnd end = Watch(stopRequested);
  ClearProgress();
  return end;
}

WatchEnd Watcher::Watch(const std::function<bool()>& stopRequested) {
  while (!stopRequested()) {
    std::optional<VideoFrame> frame = feed_.WaitFrame(kFrameWait);
    // A wait that times out on a feed that has neither ended nor failed just loops, so the stop
    // function is asked again.
    if (!frame) {
      const FeedStatus status = feed_.Status();
      if (status.state == FeedState::Ended) return WatchEnd::SourceEnded;
      if (status.state == FeedState::Failed) {
        Say("cannot read " + options_.source.displayName + ": " + status.reason);
        return WatchEnd::SourceFailed;
      }
      continue;
    }
    const double seconds = WatchSeconds(*frame);
    if (!DueForSearch(seconds)) continue;
    // Set before the search, so a live frame that is given up on after a failed attempt still
    // counts for the interval.
    lastSearch_ = seconds;
    if (const auto end = Search(*frame, seconds, stopRequested)) return *end;
  }
  return WatchEnd::Stopped;
}

double Watcher::WatchSeconds(const VideoFrame& frame) const {
  if (!live_) return frame.seconds;
  // start_ is taken when the Watcher is constructed.
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// A little slack, so that frames of a file at exactly the interval are not
// skipped for a rounding of their times.
bool Watcher::DueForSearch(double seconds) const {
  // With an interval of 0.5 and the last search at 1.0, a frame at 1.4999995 gives 0.4999995,
  // which is not under 0.499999, so it is due.
  return !lastSearch_ || seconds - *lastSearch_ >= options_.intervalSeconds - 1e-6;
}

std::optional<WatchEnd> Watcher::Search(const VideoFrame& frame, double seconds,
                                        const std::function<bool()>& stopRequested) {
  while (!stopRequested()) {
    const FrameSearch search = SearchFrame(client_, frame.image, options_.groupIdList, options_.threshold);
    if (search.outcome == SearchOutcome::Answered) {
      retry_.Reset();
      Report(frame, seconds, search.faces);
      ++searched_;
      ShowProgress(seconds);
      return std::nullopt;
    }
    if (search.outcome == SearchOutcome::Refused) {
      Say(search.problem);
      return WatchEnd::ServiceRefused;
    }
    const std::chrono::milliseconds delay = retry_.Next();
    Say(search.problem + "; trying again in " + SecondsText(delay) + " s");
    Pause(delay, stopRequested);
    // A file frame is tried again until the service answers, so no part of the file is skipped. A
    // live frame is dropped after one pause, and the next due frame is searched instead.
    if (live_) return std::nullopt;
  }
  return WatchEnd::Stopped;
}

void Watcher::Report(const VideoFrame& frame, double seconds, const std::vector<SeenFace>& faces) {
  // All events of the frame share one wall-clock time. Events are flushed once per frame, so a
  // reader on a pipe gets each frame's lines as soon as it is searched.
  const auto now = std::chrono::system_clock::now();
  for (const SeenFace& face : faces) {
    const bool report = face.person ? sightings_.SeePerson(face.person->groupId, face.person->userId, seconds)
                                    : sightings_.SeeUnknown(face.location, seconds);
    if (!report) continue;
    const WatchEvent event{now, frame.number, seconds, face.person, face.bestScore, face.location};
    std::fputs(EventLine(event).c_str(), events_);
    ++reported_;
  }
  std::fflush(events_);
}

void Watcher::Say(const std::string& message) {
  ClearProgress();
  std::fprintf(messages_, "vantorel-watch: %s\n", TerminalText(message).c_str());
  std::fflush(messages_);
}

void Watcher::ShowProgress(double seconds) {
  if (!terminal_) return;
  // The carriage return and the erase-line sequence redraw the line in place each time.
  std::fprintf(messages_, "\r\x1b[K%s", ProgressLine(seconds, searched_, reported_).c_str());
  std::fflush(messages_);
  progressShown_ = true;
}

// The line is left for the next message to take its place.
void Watcher::ClearProgress() {
  if (!progressShown_) return;
  std::fputs("\r\x1b[K", messages_);
  progressShown_ = false;
}

void Watcher::Pause(std::chrono::milliseconds delay, const std::function<bool()>& stopRequested) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + delay;
  while (!stopRequested() && Clock::now() < until)
    std::this_thread::sleep_for(std::min<Clock::duration>(50ms, until - Clock::now()));
}

}  // namespace vantorel
