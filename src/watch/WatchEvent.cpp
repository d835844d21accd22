/*
 * Formats a WatchEvent as one JSON line. UtcMillisecondsText gives the time, LocationObject nests
 * the rounded box, and EventLine fills the person fields from the optional person.
 */
#include "watch/WatchEvent.h"

#include <cmath>
#include <cstdio>

#include "base/UtcTime.h"
#include "face/JsonObjectWriter.h"
#include "platform/codepage/CodePage.h"

namespace vantorel {
namespace {

// Tenths of a pixel are more than the detector can tell.
double Rounded(double value) { return std::round(value * 10) / 10; }

// Each edge is rounded to a tenth, so 117.26 is written as 117.3.
JsonObjectWriter LocationObject(const FaceLocation& location) {
  JsonObjectWriter object;
  object.AddNumber("left", Rounded(location.left))
      .AddNumber("top", Rounded(location.top))
      .AddNumber("width", Rounded(location.width))
      .AddNumber("height", Rounded(location.height));
  return object;
}

}  // namespace

std::string UtcMillisecondsText(std::chrono::system_clock::time_point time) {
  const auto milliseconds =
      std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
  // Rounds toward minus infinity so that the fraction stays in 0..999. For example, -1 ms gives
  // second -1 and ".999Z", and 1500 ms gives second 1 and ".500Z".
  const std::int64_t seconds = milliseconds >= 0 ? milliseconds / 1000 : (milliseconds - 999) / 1000;
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(milliseconds - seconds * 1000));
  return UtcText(seconds, "%Y-%m-%dT%H:%M:%S") + fraction;
}

std::string EventLine(const WatchEvent& event) {
  const MatchedUser none;
  // An unknown face takes the fields of a default MatchedUser, so the three id fields are written
  // either way.
  const MatchedUser& person = event.person ? *event.person : none;
  JsonObjectWriter line;
  // Seconds are rounded to milliseconds and the score to hundredths, so a score of 93.437 is
  // written as 93.44.
  line.Add("time", UtcMillisecondsText(event.time))
      .AddNumber("frame", static_cast<double>(event.frame))
      .AddNumber("seconds", std::round(event.seconds * 1000) / 1000)
      .Add("event", event.person ? "recognized" : "unknown")
      .Add("group_id", person.groupId)
      .Add("user_id", person.userId)
      .Add("user_info", person.userInfo)
      .AddNumber("score", std::round(event.score * 100) / 100)
      .AddObject("location", LocationObject(event.location));
  return ToUtf8(line.Finish()) + "\n";
}

}  // namespace vantorel
