#include "service/library/FaceMatching.h"

#include <algorithm>
#include <set>
#include <utility>

#include "service/recognition/DescriptorSearch.h"

namespace vantorel::service {

// No user holds more than kMaxFacesPerUser faces, so the nearest
// maxUsers * kMaxFacesPerUser faces of each group belong to at least maxUsers
// users when there are that many; the first face of a user in the merged
// list is their closest.
std::vector<UserMatch> RankUsers(const std::vector<const RegisteredFaces*>& groups, const Descriptor& query,
                                 const FaceRecognizer& recognizer, std::size_t maxUsers) {
  const std::size_t nearestFaces = maxUsers * kMaxFacesPerUser;
  struct Nearby {
    double distance;
    std::size_t group;
    std::size_t face;
  };
  std::vector<Nearby> nearby;
  for (std::size_t group = 0; group < groups.size(); ++group)
    for (const DescriptorMatch& match : BestMatches(query, groups[group]->descriptors, nearestFaces))
      nearby.push_back({match.distance, group, match.index});
  std::stable_sort(nearby.begin(), nearby.end(), [](const Nearby& a, const Nearby& b) { return a.distance < b.distance; });
  std::vector<UserMatch> ranked;
  std::set<std::pair<std::size_t, std::size_t>> isRanked;  // (group, user)
  for (const Nearby& face : nearby) {
    if (ranked.size() == maxUsers) break;
    const RegisteredFaces& faces = *groups[face.group];
    const std::size_t user = faces.userOfFace[face.face];
    if (!isRanked.insert({face.group, user}).second) continue;
    const RegisteredUser& owner = faces.users[user];
    ranked.push_back({owner.groupId, owner.userId, owner.userInfo, recognizer.Score(face.distance)});
  }
  return ranked;
}

}  // namespace vantorel::service
