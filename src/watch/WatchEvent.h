#pragma once
// The events vantorel-watch writes: one JSON line each.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "face/FaceLocation.h"
#include "face/FaceSearchReply.h"

namespace vantorel {

struct WatchEvent {
  std::chrono::system_clock::time_point time;  // when the frame was searched
  std::uint64_t frame = 0;
  double seconds = 0;                // the frame's time in the stream
  std::optional<MatchedUser> person;  // nothing for an unknown face
  double score = 0;                  // the person's, or the best an unknown face reached
  FaceLocation location;
};

// "2026-12-12T20:31:05.250Z": UTC to the millisecond.
std::string UtcMillisecondsText(std::chrono::system_clock::time_point time);

// The event as one line of JSON in UTF-8, with its line break.
std::string EventLine(const WatchEvent& event);

}  // namespace vantorel
