// The event lines: their members, JSON escaping, UTF-8 and the time; the
// progress line.
#include <gtest/gtest.h>

#include "platform/codepage/CodePage.h"
#include "watch/WatchEvent.h"
#include "watch/Watcher.h"

namespace vantorel {
namespace {

using namespace std::chrono;

// Milliseconds from the Unix epoch; negative values fall before 1970.
system_clock::time_point At(std::int64_t milliseconds) { return system_clock::time_point(milliseconds * 1ms); }

// -1 ms must show as 23:59:59.999 on the last day of 1969, so the time rounds down rather than
// toward zero; 2000-02-29 covers a leap day.
TEST(WatchEventTest, TimeIsUtcToTheMillisecond) {
  const struct {
    std::int64_t milliseconds;
    const char* text;
  } cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {1797107465250, "2026-12-12T20:31:05.250Z"},
      {1797107465999, "2026-12-12T20:31:05.999Z"},
      {951782400001, "2000-02-29T00:00:00.001Z"},
      {-1, "1969-12-31T23:59:59.999Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(UtcMillisecondsText(At(c.milliseconds)), c.text) << c.milliseconds;
}

TEST(WatchEventTest, ARecognizedPersonWithEveryMember) {
  // Score is printed to two decimals (93.4123 as 93.41) and the location to one (117.24 as 117.2,
  // 117.26 as 117.3); the fifth location value does not appear.
  const WatchEvent event{At(1797107465250), 153, 38.25, MatchedUser{"staff", "li_lei", FromUtf8("前台 李雷"), 93.4123},
                         93.4123, {117.24, 160.5, 120, 117.26, -4}};
  EXPECT_EQ(EventLine(event),
            "{\"time\":\"2026-12-12T20:31:05.250Z\",\"frame\":153,\"seconds\":38.25,\"event\":\"recognized\","
            "\"group_id\":\"staff\",\"user_id\":\"li_lei\",\"user_info\":\"前台 李雷\",\"score\":93.41,"
            "\"location\":{\"left\":117.2,\"top\":160.5,\"width\":120,\"height\":117.3}}\n");
}

TEST(WatchEventTest, AnUnknownFaceHasEmptyPersonMembers) {
  // With no matched user the event is "unknown" and the person members are empty strings, but the
  // score is still written.
  const WatchEvent event{At(0), 0, 0, std::nullopt, 41.5, {1, 2, 3, 4, 0}};
  EXPECT_EQ(EventLine(event),
            "{\"time\":\"1970-01-01T00:00:00.000Z\",\"frame\":0,\"seconds\":0,\"event\":\"unknown\","
            "\"group_id\":\"\",\"user_id\":\"\",\"user_info\":\"\",\"score\":41.5,"
            "\"location\":{\"left\":1,\"top\":2,\"width\":3,\"height\":4}}\n");
}

// The information is anyone's text: it must stay one line of valid JSON.
TEST(WatchEventTest, TextIsEscapedIntoOneLine) {
  // The info holds a quote, a backslash, CR, LF, tab and an ESC that starts a terminal colour
  // sequence.
  const WatchEvent event{At(0), 7, 1.5, MatchedUser{"g", "u", "say \"hi\"\\\r\n\t\x1b[31m", 80}, 80, {}};
  const std::string line = EventLine(event);
  EXPECT_NE(line.find(R"("user_info":"say \"hi\"\\\r\n\t\u001b[31m")"), std::string::npos) << line;
  // The only newline is the one that ends the line.
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  EXPECT_EQ(line.find('\x1b'), std::string::npos);
}

TEST(WatchProgressTest, LineCountsFramesAndEvents) {
  // 1 takes the singular "frame" and 0 the plural "events"; seconds show one decimal, 38.25 as
  // 38.2 and 3600.06 as 3600.1.
  EXPECT_EQ(ProgressLine(0, 1, 0), "at 0.0 s: 1 frame searched, 0 events");
  EXPECT_EQ(ProgressLine(38.25, 77, 1), "at 38.2 s: 77 frames searched, 1 event");
  EXPECT_EQ(ProgressLine(3600.06, 7200, 15), "at 3600.1 s: 7200 frames searched, 15 events");
}

}  // namespace
}  // namespace vantorel
