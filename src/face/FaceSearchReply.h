#pragma once
// What the replies of a multi-search and a match say: the faces found, each
// with the users it was matched with, and the score of two faces.
#include <optional>
#include <vector>

#include "base/Text.h"
#include "face/FaceLocation.h"

namespace vantorel {

class JsonDocument;

// The score from which two faces count as the same person.
inline constexpr double kSamePersonScore = 80;

struct MatchedUser {
  Text groupId;
  Text userId;
  Text userInfo;
  double score = 0;
};

// A face of the searched picture; no users when no one of the searched
// groups reached the threshold.
struct FoundFace {
  Text faceToken;
  FaceLocation location;
  std::vector<MatchedUser> users;
};

// The faces of a multi-search reply, in its order (largest first).
std::vector<FoundFace> ReadFoundFaces(const JsonDocument& reply);
// A match reply's score; nothing when the reply holds no number there.
std::optional<double> ReadMatchScore(const JsonDocument& reply);

}  // namespace vantorel
