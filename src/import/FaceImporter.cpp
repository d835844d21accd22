/*
 * Takes each planned picture through reading, sending and classifying, counts the three outcomes
 * and keeps every failure with the service's status for the report. Run asks the stop question
 * only before each picture, so a picture already under way is always finished.
 */
#include "import/FaceImporter.h"

#include "face/FaceServiceClient.h"
#include "import/FolderFiles.h"

namespace vantorel {
namespace {

constexpr char kFaceAlreadyRegistered[] = "223105";

PictureOutcome OutcomeOf(const FacesetStatus& status) {
  if (status.succeeded()) return PictureOutcome::Registered;
  if (status.errorCode == kFaceAlreadyRegistered) return PictureOutcome::AlreadyRegistered;
  return PictureOutcome::Failed;
}

}  // namespace

ImportSummary FaceImporter::Run(const std::vector<ImportItem>& items, const StopQuestion& stopRequested,
                                const ProgressHandler& progress) {
  const auto start = std::chrono::steady_clock::now();
  ImportSummary summary;
  summary.total = static_cast<int>(items.size());
  for (const ImportItem& item : items) {
    if (stopRequested && stopRequested()) {
      summary.stopped = true;
      break;
    }
    const PictureResult result = Register(item);
    switch (result.outcome) {
      case PictureOutcome::Registered: ++summary.tally.registered; break;
      case PictureOutcome::AlreadyRegistered: ++summary.tally.alreadyRegistered; break;
      case PictureOutcome::Failed:
        ++summary.tally.failed;
        summary.failures.push_back({item, result.status});
        break;
    }
    // The handler sees a tally that already includes this picture, so done() counts it.
    if (progress) progress(item, result, summary.tally);
  }
  // elapsed covers the whole loop, whether stopped or not, and feeds the rate in the summary.
  summary.elapsed = std::chrono::steady_clock::now() - start;
  return summary;
}

PictureResult FaceImporter::Register(const ImportItem& item) {
  const auto picture = ReadBelow(item.folder, item.picture);
  // The empty error code marks that nothing was sent, which the console shows as "no reply".
  if (!picture || picture->empty()) return {PictureOutcome::Failed, {"", "the file cannot be read or is empty"}};
  // A token that runs out during a long import the client renews by itself.
  const FacesetStatus status = Send(*picture, item);
  return {OutcomeOf(status), status};
}

FacesetStatus FaceImporter::Send(const Bytes& picture, const ImportItem& item) {
  return ReadReplyStatus(client_.RegisterFace(picture, item.userId, groupId_, item.userInfo));
}

}  // namespace vantorel
