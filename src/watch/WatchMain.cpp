// vantorel-watch SOURCE --group G: names the faces seen in a video file, a
// network stream or a camera, as JSON lines.
#include <unistd.h>

#include <cstdio>

#include "camera/GstVideoFeed.h"
#include "console/InterruptStop.h"
#include "console/TerminalText.h"
#include "face/FaceServiceClient.h"
#include "face/ServiceAddress.h"
#include "platform/codepage/CodePage.h"
#include "watch/WatchCommandLine.h"
#include "watch/Watcher.h"

namespace {

using namespace vantorel;

constexpr int kEnded = 0;
constexpr int kSourceFailed = 1;
constexpr int kBadCommandLine = 2;
constexpr int kServiceRefused = 3;
constexpr int kStopped = 130;  // what shells report for a program ended by SIGINT

// The return after the switch covers values outside the four enumerators.
int ExitCode(WatchEnd end) {
  switch (end) {
    case WatchEnd::SourceEnded: return kEnded;
    case WatchEnd::SourceFailed: return kSourceFailed;
    case WatchEnd::ServiceRefused: return kServiceRefused;
    case WatchEnd::Stopped: return kStopped;
  }
  return kSourceFailed;
}

// The feed is started before the client is made, so a source that cannot be read ends with code 1
// before anything of the service is set up.
int Watch(const WatchOptions& options) {
  GstVideoFeed feed(options.source, {PacingFor(options.source.kind), nullptr, nullptr});
  const std::string source = TerminalText(options.source.displayName);
  if (!feed.Start()) {
    std::fprintf(stderr, "vantorel-watch: cannot read %s: %s\n", source.c_str(),
                 TerminalText(feed.Status().reason).c_str());
    return kSourceFailed;
  }
  FaceServiceClient client(ServiceAddressFromEnvironment());
  std::fprintf(stderr, "vantorel-watch: watching %s for groups %s at %s\n", source.c_str(),
               TerminalText(ToUtf8(options.groupIdList)).c_str(), TerminalText(ToUtf8(client.baseAddress())).c_str());
  // The interrupt handling is set up just before the run, and Run sees a Ctrl-C through the
  // StopRequested function passed to it.
  StopAfterCurrentItemOnInterrupt();
  // The progress line is drawn only when standard error is a terminal, so standard error sent to a
  // file gets only messages.
  Watcher watcher(feed, client, options, stdout, stderr, isatty(STDERR_FILENO) == 1);
  const WatchEnd end = watcher.Run([] { return StopRequested(); });
  // The feed is stopped however the run ended, before the closing message is printed.
  feed.Stop();
  if (end == WatchEnd::SourceEnded) std::fprintf(stderr, "vantorel-watch: %s ended\n", source.c_str());
  if (end == WatchEnd::Stopped) std::fprintf(stderr, "vantorel-watch: stopped\n");
  return ExitCode(end);
}

}  // namespace

int main(int argc, char** argv) {
  const ParsedWatchCommandLine parsed = ParseWatchCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // No options and no error means help was asked for: the usage goes to standard output and the
  // exit code is 0. With an error, the error and the usage go to standard error and the code is 2.
  if (!parsed.options) {
    if (!parsed.error.empty()) std::fprintf(stderr, "vantorel-watch: %s\n", TerminalText(parsed.error).c_str());
    std::fputs(kWatchUsage, parsed.error.empty() ? stdout : stderr);
    return parsed.error.empty() ? kEnded : kBadCommandLine;
  }
  return Watch(*parsed.options);
}
