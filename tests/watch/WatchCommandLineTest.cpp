// The watcher's command line: what it takes, and what it refuses and why.
#include <gtest/gtest.h>

#include "watch/WatchCommandLine.h"

namespace vantorel {
namespace {

using Kind = VideoSource::Kind;

// The cases show the defaults: threshold 80, interval 0.5 s, cooldown 10 s. A value may follow its
// option or be joined to it with =, and the source may come anywhere.
TEST(WatchCommandLineTest, TakesTheSourceAndOptionsInAnyOrder) {
  struct Case {
    std::vector<std::string> arguments;
    Kind kind;
    std::string location;
    Text groups;
    int threshold;
    double interval;
    double cooldown;
  };
  const Case cases[] = {
      {{"door.avi", "--group", "staff"}, Kind::File, "door.avi", "staff", 80, 0.5, 10},
      {{"--group=staff,visitors", "rtsp://127.0.0.1:8554/door"}, Kind::Network, "rtsp://127.0.0.1:8554/door",
       "staff,visitors", 80, 0.5, 10},
      {{"/dev/video0", "--group", "a", "--threshold", "65", "--interval", "2", "--cooldown", "0"}, Kind::Device,
       "/dev/video0", "a", 65, 2, 0},
      {{"--threshold=100", "--interval=0.04", "--cooldown=30.5", "x.mp4", "--group=g"}, Kind::File, "x.mp4", "g", 100,
       0.04, 30.5},
      {{"clip.avi", "--group", "a,b,c,d,e,f,g,h,i,j", "--threshold", "0"}, Kind::File, "clip.avi",
       "a,b,c,d,e,f,g,h,i,j", 0, 0.5, 10},
  };
  for (const Case& c : cases) {
    const ParsedWatchCommandLine parsed = ParseWatchCommandLine(c.arguments);
    // ASSERT stops the loop at the first case that fails to parse and prints the parser's message.
    ASSERT_TRUE(parsed.options) << parsed.error;
    const WatchOptions& options = *parsed.options;
    EXPECT_EQ(options.source.kind, c.kind);
    EXPECT_EQ(options.source.location, c.location);
    EXPECT_EQ(options.groupIdList, c.groups);
    EXPECT_EQ(options.threshold, c.threshold);
    EXPECT_DOUBLE_EQ(options.intervalSeconds, c.interval);
    EXPECT_DOUBLE_EQ(options.cooldownSeconds, c.cooldown);
  }
}

// Each refusal is checked by its exact message, so rewording a message in the parser breaks this
// test.
TEST(WatchCommandLineTest, RefusesWhatItCannotUseAndSaysWhy) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // Edges: an empty item, an eleventh group, 101 and -1, a fraction, a missing value, a zero or
  // infinite interval, a trailing unit, a NaN or empty cooldown, a second source and a
  // whitespace-only source.
  const Case cases[] = {
      {{}, "no source given"},
      {{"--group", "staff"}, "no source given"},
      {{"clip.avi"}, "no --group given"},
      {{"clip.avi", "--group"}, "--group needs 1 to 10 group ids split by commas"},
      {{"clip.avi", "--group="}, "--group needs 1 to 10 group ids split by commas"},
      {{"clip.avi", "--group", "a,,b"}, "--group needs 1 to 10 group ids split by commas"},
      {{"clip.avi", "--group", "a,b,c,d,e,f,g,h,i,j,k"}, "--group needs 1 to 10 group ids split by commas"},
      {{"clip.avi", "--group", "a", "--threshold", "101"}, "--threshold needs a whole number from 0 to 100"},
      {{"clip.avi", "--group", "a", "--threshold", "-1"}, "--threshold needs a whole number from 0 to 100"},
      {{"clip.avi", "--group", "a", "--threshold", "80.5"}, "--threshold needs a whole number from 0 to 100"},
      {{"clip.avi", "--group", "a", "--threshold"}, "--threshold needs a whole number from 0 to 100"},
      {{"clip.avi", "--group", "a", "--interval", "0"}, "--interval needs seconds above 0"},
      {{"clip.avi", "--group", "a", "--interval", "-0.5"}, "--interval needs seconds above 0"},
      {{"clip.avi", "--group", "a", "--interval", "inf"}, "--interval needs seconds above 0"},
      {{"clip.avi", "--group", "a", "--interval", "0.5s"}, "--interval needs seconds above 0"},
      {{"clip.avi", "--group", "a", "--cooldown", "-1"}, "--cooldown needs seconds, 0 or more"},
      {{"clip.avi", "--group", "a", "--cooldown", "nan"}, "--cooldown needs seconds, 0 or more"},
      {{"clip.avi", "--group", "a", "--cooldown", ""}, "--cooldown needs seconds, 0 or more"},
      {{"clip.avi", "other.avi", "--group", "a"}, "unexpected argument other.avi"},
      {{"clip.avi", "--group", "a", "--fast"}, "unexpected argument --fast"},
      {{"  ", "--group", "a"}, "the source is blank"},
  };
  for (const Case& c : cases) {
    const ParsedWatchCommandLine parsed = ParseWatchCommandLine(c.arguments);
    // The expected message is streamed only to name the failing case.
    EXPECT_FALSE(parsed.options) << c.error;
    EXPECT_EQ(parsed.error, c.error);
  }
}

// Help returns no options and an empty error, which is how a caller tells it apart from a refusal.
TEST(WatchCommandLineTest, HelpIsNoError) {
  for (const char* help : {"-h", "--help"}) {
    // Help wins even though the rest of the line lacks --group, which would otherwise be refused.
    const ParsedWatchCommandLine parsed = ParseWatchCommandLine({"clip.avi", help});
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.error, "");
  }
}

}  // namespace
}  // namespace vantorel
