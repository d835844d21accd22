/*
 * Checks RankUsers on faces placed along one line: FacesAt builds a RegisteredFaces whose faces
 * are single floats owned by users by index, and Ranked searches it with a query at 0 and returns
 * user ids with scores in the order given. In every case here the expected score is 100 minus that
 * user's closest distance.
 */
#include <gtest/gtest.h>

#include "tests/service/DistanceScorer.h"
#include "service/library/FaceMatching.h"

namespace vantorel::service {
namespace {

using testing::DistanceScorer;

// Faces on a line: each is one float, its distance from a query at 0.
RegisteredFaces FacesAt(const std::vector<std::pair<std::size_t, float>>& ownerAndPlace, std::size_t users) {
  RegisteredFaces faces;
  for (std::size_t user = 0; user < users; ++user) faces.users.push_back({"g", "user" + std::to_string(user), ""});
  // userOfFace and descriptors grow in step, so face i is owned by ownerAndPlace[i].first and its
  // one-float descriptor is ownerAndPlace[i].second.
  for (const auto& [owner, place] : ownerAndPlace) {
    faces.userOfFace.push_back(owner);
    faces.descriptors.push_back(place);
  }
  return faces;
}

std::vector<std::pair<std::string, double>> Ranked(const RegisteredFaces& faces, std::size_t maxUsers) {
  std::vector<std::pair<std::string, double>> ranked;
  for (const UserMatch& match : RankUsers({&faces}, {0.0f}, DistanceScorer(1), maxUsers))
    ranked.emplace_back(match.userId, match.score);
  return ranked;
}

using Ranking = std::vector<std::pair<std::string, double>>;

TEST(RankUsers, EachUserCountsWithTheirClosestFaceBestFirst) {
  // Closest faces are user0 at 2, user1 at 3 and user2 at 7, giving 98, 97 and 93; the farther
  // faces at 9 and 5 play no part, and maxUsers 2 cuts the list after user1.
  const RegisteredFaces faces = FacesAt({{0, 9}, {1, 5}, {0, 2}, {2, 7}, {1, 3}}, 3);
  EXPECT_EQ(Ranked(faces, 5), (Ranking{{"user0", 98}, {"user1", 97}, {"user2", 93}}));
  EXPECT_EQ(Ranked(faces, 2), (Ranking{{"user0", 98}, {"user1", 97}}));
}

TEST(RankUsers, UsersWithAFullSetOfFacesDoNotHideTheOthers) {
  std::vector<std::pair<std::size_t, float>> places;
  // Users 0 and 1 each fill kMaxFacesPerUser faces, user0 from 0 upward and user1 from 10 upward,
  // while user2's single face at 5 lies between them and must still rank second.
  for (std::size_t face = 0; face < kMaxFacesPerUser; ++face) {
    places.emplace_back(0, static_cast<float>(face) / 100);
    places.emplace_back(1, 10 + static_cast<float>(face) / 100);
  }
  places.emplace_back(2, 5);
  const RegisteredFaces faces = FacesAt(places, 3);
  EXPECT_EQ(Ranked(faces, 2), (Ranking{{"user0", 100}, {"user2", 95}}));
  EXPECT_EQ(Ranked(faces, 3), (Ranking{{"user0", 100}, {"user2", 95}, {"user1", 90}}));
}

TEST(RankUsers, EqualDistancesKeepTheOrderGiven) {
  EXPECT_EQ(Ranked(FacesAt({{2, 4}, {0, 4}, {1, 4}}, 3), 3), (Ranking{{"user2", 96}, {"user0", 96}, {"user1", 96}}));
}

}  // namespace
}  // namespace vantorel::service
