#pragma once
// Registers the planned pictures one after the other under one group. It
// goes on past failures, counts a face the service already holds (223105)
// as done, so that a second run finishes what the first left, and stops
// between two pictures when asked to.
#include <chrono>
#include <functional>
#include <vector>

#include "base/Text.h"
#include "face/FacesetReply.h"
#include "import/ImportPlan.h"

namespace vantorel {

class FaceServiceClient;

enum class PictureOutcome { Registered, AlreadyRegistered, Failed };

struct PictureResult {
  PictureOutcome outcome = PictureOutcome::Failed;
  FacesetStatus status;  // the service's code and message; code empty when no reply came
};

struct ImportFailure {
  ImportItem item;
  FacesetStatus status;
};

struct ImportTally {
  int registered = 0;
  int alreadyRegistered = 0;
  int failed = 0;

  int done() const { return registered + alreadyRegistered + failed; }
};

struct ImportSummary {
  ImportTally tally;
  int total = 0;
  bool stopped = false;  // asked to stop before every picture was done
  std::chrono::duration<double> elapsed{};
  std::vector<ImportFailure> failures;
};

class FaceImporter {
 public:
  // Runs after each picture with the tally so far.
  using ProgressHandler = std::function<void(const ImportItem&, const PictureResult&, const ImportTally&)>;
  using StopQuestion = std::function<bool()>;

  // `client` holds a token already.
  FaceImporter(FaceServiceClient& client, Text groupId) : client_(client), groupId_(std::move(groupId)) {}

  ImportSummary Run(const std::vector<ImportItem>& items, const StopQuestion& stopRequested,
                    const ProgressHandler& progress);

  PictureResult Register(const ImportItem& item);

 private:
  FacesetStatus Send(const Bytes& picture, const ImportItem& item);

  FaceServiceClient& client_;
  Text groupId_;
};

}  // namespace vantorel
