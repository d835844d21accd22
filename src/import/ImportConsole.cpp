/*
 * Writes the progress, the failures and the summary of an import. Progress and failure lines share
 * one stream. A failure first erases the redrawn progress line and prints on a line of its own,
 * and the progress line is drawn again after it. Finish ends the last progress line before the
 * summary goes to its own stream.
 */
#include "import/ImportConsole.h"

#include "import/ImportProgress.h"
#include "platform/codepage/CodePage.h"

namespace vantorel {

ImportConsole::ImportConsole(std::FILE* progress, bool progressIsTerminal, std::FILE* summary, int total)
    : progress_(progress), terminal_(progressIsTerminal), summary_(summary), total_(total) {}

void ImportConsole::ClearProgressLine() {
  // A carriage return, then an erase to the end of the line; this is sent only to a terminal, so
  // piped output holds no control codes.
  if (terminal_) std::fputs("\r\x1b[K", progress_);
}

void ImportConsole::LinkSkipped(const std::filesystem::path& link) {
  std::fprintf(progress_, "skipped, a symbolic link: %s\n", TerminalText(link.string()).c_str());
  std::fflush(progress_);
}

void ImportConsole::PictureDone(const ImportItem& item, const PictureResult& result, const ImportTally& tally) {
  if (result.outcome == PictureOutcome::Failed) {
    ClearProgressLine();
    std::fprintf(progress_, "%s\n", FailureLine(item, result.status).c_str());
  }
  if (terminal_) {
    // The rate counts from when the console was built, not from the start of Run.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    ClearProgressLine();
    // There is no newline: the next clear overwrites this line in place.
    std::fputs(ProgressLine(tally.done(), total_, elapsed.count()).c_str(), progress_);
  }
  std::fflush(progress_);
}

void ImportConsole::Finish(const ImportSummary& summary, const std::filesystem::path& failuresFile,
                           bool failuresWritten) {
  // Ends the progress line, which is drawn only after at least one picture.
  if (terminal_ && summary.tally.done() > 0) std::fputs("\n", progress_);
  std::fflush(progress_);
  std::fprintf(summary_, "%s\n", SummaryText(summary).c_str());
  const std::string file = TerminalText(failuresFile.string());
  if (!failuresWritten)
    std::fprintf(summary_, "the failures could not be written to %s\n", file.c_str());
  else if (!summary.failures.empty())
    std::fprintf(summary_, "failures written to %s\n", file.c_str());
  std::fflush(summary_);
}

std::string SummaryText(const ImportSummary& summary) {
  const ImportTally& tally = summary.tally;
  const double seconds = summary.elapsed.count();
  char text[256];
  // The rate is 0 when no time has passed, so there is no division by zero.
  std::snprintf(text, sizeof text,
                "%d pictures in %.1f s (%.1f pictures/s): %d registered, %d already registered, %d failed",
                tally.done(), seconds, seconds > 0 ? tally.done() / seconds : 0.0, tally.registered,
                tally.alreadyRegistered, tally.failed);
  std::string line = text;
  if (summary.stopped)
    line += "; stopped, " + std::to_string(summary.total - tally.done()) + " not tried (run again to go on)";
  return line;
}

std::string FailureLine(const ImportItem& item, const FacesetStatus& status) {
  const std::string code = status.errorCode.empty() ? "no reply" : "error " + ToUtf8(status.errorCode);
  return TerminalText("failed: " + item.picture.string() + " (user " + ToUtf8(item.userId) + "): " + code +
                      (status.errorMessage.empty() ? "" : " " + ToUtf8(status.errorMessage)));
}

}  // namespace vantorel
