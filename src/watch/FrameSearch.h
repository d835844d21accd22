#pragma once
// The faces of one video frame, named by the face service.
#include <optional>
#include <string>
#include <vector>

#include "base/PictureDecoder.h"
#include "face/FaceLocation.h"
#include "face/FaceSearchReply.h"
#include "face/FaceServiceClient.h"

namespace vantorel {

struct SeenFace {
  FaceLocation location;
  std::optional<MatchedUser> person;  // the best user when they reach the threshold
  double bestScore = 0;               // of any user of the groups, 0 when none
};

enum class SearchOutcome {
  Answered,     // the faces are known (a frame without faces among them)
  Unreachable,  // the service did not answer, or was busy: worth another try
  Refused,      // the service will not do it: credentials, certificate, groups
};

struct FrameSearch {
  SearchOutcome outcome = SearchOutcome::Answered;
  std::vector<SeenFace> faces;  // largest first
  std::string problem;          // for Unreachable and Refused, in English (UTF-8)
};

// Searches every face of `frame` (up to ten) in `groupIdList`; a face whose
// best user scores `threshold` or more is that user.
FrameSearch SearchFrame(FaceServiceClient& client, const RgbImage& frame, const Text& groupIdList, int threshold);

}  // namespace vantorel
