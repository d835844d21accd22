/*
 * Turns the arguments after the program name into WatchOptions, or into an error text that main
 * prints above the usage. ParseWatchCommandLine walks the arguments from left to right. Any
 * argument starting with "--" goes to ReadOption, which checks its value with ReadNumber or
 * IsGroupList and stores it; the first other argument becomes the source. The first failure ends
 * the parse, so later arguments are never looked at, a help flag included.
 */
#include "watch/WatchCommandLine.h"

#include <charconv>
#include <cmath>

#include "base/TextOps.h"
#include "console/CommandLineOptions.h"
#include "platform/codepage/CodePage.h"

namespace vantorel {

// The limits stated here match the checks in ReadOption and IsGroupList, so a change to one needs
// the same change in the other.
const char kWatchUsage[] =
    "usage: vantorel-watch SOURCE --group G[,G...] [--threshold 80] [--interval 0.5] [--cooldown 10]\n"
    "Names the faces seen in a video: SOURCE is a file, an rtsp://, http:// or https:// stream, or a\n"
    "camera (/dev/video0). At most one frame per --interval seconds is searched in the groups (up to 10);\n"
    "a face scoring --threshold (0-100) or more with a user is that user. One JSON line per event goes\n"
    "to standard output:\n"
    "  {\"time\":\"2026-12-12T20:31:05.250Z\",\"frame\":153,\"seconds\":38.25,\"event\":\"recognized\",\n"
    "   \"group_id\":\"staff\",\"user_id\":\"li_lei\",\"user_info\":\"...\",\"score\":93.4,\n"
    "   \"location\":{\"left\":117,\"top\":160,\"width\":120,\"height\":117}}\n"
    "time: when the frame was searched (UTC); frame: its number from 0; seconds: its time in a file, or\n"
    "since the start for a stream or camera. An unknown face has event \"unknown\", empty group_id,\n"
    "user_id and user_info, and as score the best any user reached. A person is reported again once\n"
    "not seen for --cooldown seconds (of the file's time for files); an unknown face once no unknown\n"
    "face was seen for --cooldown seconds where it is (boxes sharing 30% or more of their area).\n"
    "Progress and errors go to standard error. A service that cannot be reached is tried again, after\n"
    "0.5 s, then twice as long each time up to 10 s. Ctrl-C stops after the current frame.\n"
    "The service is VANTOREL_SERVICE_URL when set, else the address built into the program.\n"
    "Exit codes: 0 the video ended; 1 the source cannot be read or broke off; 2 a wrong command line;\n"
    "3 the service refuses the requests (credentials, certificate, groups); 130 stopped by Ctrl-C.\n";

namespace {

// Accepts only text that from_chars consumes whole: "80" gives 80, while "80%" or "" give nothing,
// and so does "8.5" when read as an int.
template <typename Number>
std::optional<Number> ReadNumber(const std::string& text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A group list the service may take: at most 10 groups, none empty.
bool IsGroupList(const std::string& list) {
  // A list such as "staff,,visitors" fails on its empty middle group, and eleven groups fail the
  // count.
  const std::vector<Text> groups = Split(list, ",");
  if (groups.empty() || groups.size() > static_cast<std::size_t>(kMostWatchedGroups)) return false;
  for (const Text& group : groups)
    if (group.empty()) return false;
  return true;
}

// Sets the option `argument` names; an error when it is unknown or its value is wrong.
std::string ReadOption(const std::vector<std::string>& arguments, std::size_t& i, WatchOptions& options) {
  // i is passed on to OptionValue by reference, so the caller's loop goes on after whatever
  // OptionValue takes for the value. Options are matched by prefix, and OptionValue is then given
  // the exact name.
  const std::string& argument = arguments[i];
  if (argument.starts_with("--group")) {
    const auto value = OptionValue(arguments, i, "--group");
    if (!value || !IsGroupList(*value)) return "--group needs 1 to 10 group ids split by commas";
    options.groupIdList = FromUtf8(*value);
  } else if (argument.starts_with("--threshold")) {
    const auto value = OptionValue(arguments, i, "--threshold");
    const auto number = value ? ReadNumber<int>(*value) : std::nullopt;
    // The value is parsed as an int, so "80.5" is refused; 0 and 100 both pass.
    if (!number || *number < 0 || *number > 100) return "--threshold needs a whole number from 0 to 100";
    options.threshold = *number;
  } else if (argument.starts_with("--interval")) {
    const auto value = OptionValue(arguments, i, "--interval");
    const auto number = value ? ReadNumber<double>(*value) : std::nullopt;
    // from_chars reads "inf" and "nan" as doubles, so the isfinite check is needed as well as the
    // sign check.
    if (!number || !std::isfinite(*number) || *number <= 0) return "--interval needs seconds above 0";
    options.intervalSeconds = *number;
  } else if (argument.starts_with("--cooldown")) {
    const auto value = OptionValue(arguments, i, "--cooldown");
    const auto number = value ? ReadNumber<double>(*value) : std::nullopt;
    // A cooldown of 0 is allowed. SightingMemory then finds every earlier sighting forgotten, so
    // each face in a searched frame is reported.
    if (!number || !std::isfinite(*number) || *number < 0) return "--cooldown needs seconds, 0 or more";
    options.cooldownSeconds = *number;
  } else {
    return "unexpected argument " + argument;
  }
  // An empty text means the option was read.
  return {};
}

}  // namespace

ParsedWatchCommandLine ParseWatchCommandLine(const std::vector<std::string>& arguments) {
  WatchOptions options;
  std::optional<VideoSource> source;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Help returns no options and no error, which main takes as a request for the usage on
    // standard output.
    if (argument == "-h" || argument == "--help") return {};
    if (argument.starts_with("--")) {
      if (std::string error = ReadOption(arguments, i, options); !error.empty()) return {std::nullopt, error};
    } else if (source) {
      return {std::nullopt, "unexpected argument " + argument};
    } else {
      source = SourceFromText(argument);
      if (!source) return {std::nullopt, "the source is blank"};
    }
  }
  // Options may come before or after the source, so the required ones are checked only after every
  // argument is read.
  if (!source) return {std::nullopt, "no source given"};
  if (options.groupIdList.empty()) return {std::nullopt, "no --group given"};
  options.source = std::move(*source);
  return {std::move(options), {}};
}

}  // namespace vantorel
