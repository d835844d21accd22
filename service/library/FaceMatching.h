#pragma once
// Ranks registered users against the face of a search.
#include <cstdint>
#include <string>
#include <vector>

#include "service/library/FaceRules.h"
#include "service/recognition/FaceRecognizer.h"

namespace vantorel::service {

// A registered user a search can name.
struct RegisteredUser {
  std::string groupId;
  std::string userId;
  std::string userInfo;
};

// The faces a search compares with. Their descriptors lie back to back in one
// array, so that a search scans them in a single pass.
struct RegisteredFaces {
  std::vector<RegisteredUser> users;
  std::vector<std::size_t> userOfFace;  // per face, its owner's index in `users`
  std::vector<float> descriptors;       // one descriptor per face, all of one size
};

struct UserMatch {
  std::string groupId;
  std::string userId;
  std::string userInfo;
  double score = 0;
};

// The `maxUsers` users of `groups` whose closest face is nearest to `query`,
// best first, each scored by that face; faces at equal distance in the order
// given. The descriptors must have the query's size.
std::vector<UserMatch> RankUsers(const std::vector<const RegisteredFaces*>& groups, const Descriptor& query,
                                 const FaceRecognizer& recognizer, std::size_t maxUsers);

}  // namespace vantorel::service
