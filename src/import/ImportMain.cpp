// vantorel-import FOLDER --group GROUP: registers a folder of pictures in
// the face library of the service the window talks to.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "console/InterruptStop.h"
#include "face/FaceServiceClient.h"
#include "face/ServiceAddress.h"
#include "import/FaceImporter.h"
#include "import/FailureReport.h"
#include "import/ImportCommandLine.h"
#include "import/ImportConsole.h"

namespace {

using namespace vantorel;

constexpr int kAllDone = 0;
constexpr int kSomeFailed = 1;
constexpr int kCannotStart = 2;
constexpr int kStopped = 130;  // what shells report for a program ended by SIGINT

// Returns one of the exit codes above. The folder and the token are both checked before anything
// is sent, and either one failing ends the run with kCannotStart.
int Import(const ImportOptions& options) {
  std::error_code error;
  if (!std::filesystem::is_directory(options.folder, error)) {
    std::fprintf(stderr, "vantorel-import: %s is no folder\n", TerminalText(options.folder.string()).c_str());
    return kCannotStart;
  }
  const ImportPlan plan = PlanImport(options.folder);
  const std::vector<ImportItem>& items = plan.items;
  // Without VANTOREL_SERVICE_URL, the client gets nothing and uses the address built into the
  // program.
  FaceServiceClient client(ServiceAddressFromEnvironment());
  const Text token = client.AcquireToken();
  // Any result other than "1" means no token. It is printed as the reason, or as "no reply" when
  // empty.
  if (token != "1") {
    std::fprintf(stderr, "vantorel-import: no access token from the service: %s\n",
                 token.empty() ? "no reply" : TerminalText(token).c_str());
    return kCannotStart;
  }
  // This is set only once the token is in hand, just before the pictures are sent.
  StopAfterCurrentItemOnInterrupt();
  FaceImporter importer(client, options.groupId);
  ImportConsole console(stderr, isatty(STDERR_FILENO) == 1, stdout, static_cast<int>(items.size()));
  for (const auto& link : plan.skippedLinks) console.LinkSkipped(link);
  const ImportSummary summary = importer.Run(
      items, [] { return StopRequested(); },
      [&](const ImportItem& item, const PictureResult& result, const ImportTally& tally) {
        console.PictureDone(item, result, tally);
      });
  // The table is written even with no failures or after a stop, replacing the rows of an earlier
  // run; Finish reports a failed write.
  const bool written = WriteFailureTable(options.failuresFile, summary.failures);
  console.Finish(summary, options.failuresFile, written);
  // A stop outranks failures in the exit code.
  if (summary.stopped) return kStopped;
  return summary.tally.failed > 0 ? kSomeFailed : kAllDone;
}

}  // namespace

int main(int argc, char** argv) {
  const ParsedImportCommandLine parsed = ParseImportCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // Without options, an empty error means help: usage on stdout and exit 0. Otherwise the error
  // and then the usage go to stderr, with exit 2.
  if (!parsed.options) {
    if (!parsed.error.empty()) std::fprintf(stderr, "vantorel-import: %s\n", parsed.error.c_str());
    std::fputs(kImportUsage, parsed.error.empty() ? stdout : stderr);
    return parsed.error.empty() ? kAllDone : kCannotStart;
  }
  return Import(*parsed.options);
}
