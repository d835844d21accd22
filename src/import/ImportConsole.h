#pragma once
// What an import tells the person who runs it: on a terminal a progress
// line redrawn after each picture, each failure as it happens, and a
// summary at the end.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/TerminalText.h"
#include "import/FaceImporter.h"

namespace vantorel {

class ImportConsole {
 public:
  // Progress goes to `progress` only when it is a terminal; failures go
  // there always, the summary to `summary`.
  ImportConsole(std::FILE* progress, bool progressIsTerminal, std::FILE* summary, int total);

  // A symbolic link left out of the import, said before it starts.
  void LinkSkipped(const std::filesystem::path& link);
  void PictureDone(const ImportItem& item, const PictureResult& result, const ImportTally& tally);
  void Finish(const ImportSummary& summary, const std::filesystem::path& failuresFile, bool failuresWritten);

 private:
  void ClearProgressLine();

  std::FILE* progress_;
  bool terminal_;
  std::FILE* summary_;
  int total_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// e.g. "200 pictures in 41.3 s (4.8 pictures/s): 180 registered, 12 already
// registered, 8 failed". A stopped import adds how many were not tried.
std::string SummaryText(const ImportSummary& summary);

// One line for a failed picture: its file, user id, code and message.
std::string FailureLine(const ImportItem& item, const FacesetStatus& status);

}  // namespace vantorel
