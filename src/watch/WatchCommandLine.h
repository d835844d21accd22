#pragma once
// The command line of vantorel-watch:
//   vantorel-watch SOURCE --group G[,G...] [--threshold 80] [--interval 0.5] [--cooldown 10]
#include <optional>
#include <string>
#include <vector>

#include "base/Text.h"
#include "camera/VideoSource.h"
#include "console/CommandLineOptions.h"

namespace vantorel {

// As many groups as one search request may name.
inline constexpr int kMostWatchedGroups = 10;

struct WatchOptions {
  VideoSource source;
  Text groupIdList;  // "staff,visitors"
  int threshold = 80;           // the least score that names a person
  double intervalSeconds = 0.5;  // at most one frame looked at per interval
  double cooldownSeconds = 10;   // quiet time before a face is reported again
};

using ParsedWatchCommandLine = ParsedCommandLine<WatchOptions>;

ParsedWatchCommandLine ParseWatchCommandLine(const std::vector<std::string>& arguments);

extern const char kWatchUsage[];

}  // namespace vantorel
