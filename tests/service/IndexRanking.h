#pragma once
// Searches of a descriptor index of two-number descriptors, written out so
// that a test compares whole rankings.
#include <string>
#include <vector>

#include "service/library/DescriptorIndex.h"
#include "tests/service/DistanceScorer.h"

namespace vantorel::service::testing {

// "group/user:score" of the best `count` users of `groups` for a query at
// the origin, scored 100 minus the distance.
inline std::vector<std::string> RankedAtOrigin(const DescriptorIndex& index, const std::vector<std::string>& groups,
                                               std::size_t count = 5) {
  const DistanceScorer scorer{2};
  std::vector<std::string> ranked;
  for (const UserMatch& match : index.Search(groups, {0, 0}, scorer, count))
    ranked.push_back(match.groupId + "/" + match.userId + ":" + std::to_string(static_cast<int>(match.score)));
  return ranked;
}

// A face at (x, 0), stored under a token made of the user and x.
inline NewFace FaceAt(const std::string& group, const std::string& user, float x) {
  return NewFace{group, user, "info of " + user, user + std::to_string(x), {x, 0}, {}, 0, {}};
}

}  // namespace vantorel::service::testing
