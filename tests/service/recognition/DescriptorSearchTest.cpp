#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <span>

#include "service/recognition/DescriptorSearch.h"

namespace vantorel::service {
namespace {

TEST(DescriptorSearchTest, NearestComeFirstUpToTheLimit) {
  // Four stored 2-number descriptors and a dangling half one, which is ignored.
  const std::vector<float> stored = {3, 0, 0, 1, 1, 1, 0, 0.5f, 0};
  const std::vector<float> query = {0, 0};
  const auto matches = BestMatches(query, stored, 3);
  ASSERT_EQ(matches.size(), 3u);
  EXPECT_EQ(matches[0].index, 3u);
  EXPECT_DOUBLE_EQ(matches[0].distance, 0.5);
  EXPECT_EQ(matches[1].index, 1u);
  EXPECT_EQ(matches[2].index, 2u);
  EXPECT_NEAR(matches[2].distance, std::sqrt(2.0), 1e-6);
}

TEST(DescriptorSearchTest, EmptyInputsGiveNoMatches) {
  EXPECT_TRUE(BestMatches(std::vector<float>{1, 2}, {}, 5).empty());
  EXPECT_TRUE(BestMatches({}, std::vector<float>{1, 2}, 5).empty());
  EXPECT_TRUE(BestMatches(std::vector<float>{1, 2}, std::vector<float>{1, 2}, 0).empty());
}

TEST(DescriptorSearchTest, ManyDescriptorsAreAllScanned) {
  // Enough to be split over threads; the nearest sits at the very end.
  constexpr std::size_t kCount = 50000;
  std::vector<float> stored(kCount * 4, 1.0f);
  std::fill(stored.end() - 4, stored.end(), 0.1f);
  const auto matches = BestMatches(std::vector<float>{0, 0, 0, 0}, stored, 2);
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(matches[0].index, kCount - 1);
  EXPECT_NEAR(matches[0].distance, 0.2, 1e-6);
  EXPECT_EQ(matches[1].index, 0u);  // ties go to the earlier descriptor
}

TEST(DescriptorSearchTest, ScanGivesTheSameDistancesAsComparingTwoDescriptors) {
  // The scan runs on AVX-512 where the processor has it, the pairwise
  // distance on AVX2: the sums must come out the same, bit for bit, for
  // lengths with and without a tail past the last sixteen floats.
  std::mt19937 random(5);
  std::normal_distribution<float> value(0.0f, 0.1f);
  for (const std::size_t size : {128u, 131u, 7u}) {
    SCOPED_TRACE(size);
    std::vector<float> query(size), stored(size * 40);
    for (float& v : query) v = value(random);
    for (float& v : stored) v = value(random);
    const auto matches = BestMatches(query, stored, 40);
    ASSERT_EQ(matches.size(), 40u);
    for (const DescriptorMatch& match : matches)
      EXPECT_EQ(match.distance,
                DescriptorDistance(query, std::span<const float>(stored).subspan(match.index * size, size)))
          << match.index;
  }
}

TEST(DescriptorSearchTest, DistanceOfMismatchedSizesIsInfinite) {
  EXPECT_TRUE(std::isinf(DescriptorDistance(std::vector<float>{1}, std::vector<float>{1, 2})));
  EXPECT_DOUBLE_EQ(DescriptorDistance(std::vector<float>{0, 3}, std::vector<float>{4, 0}), 5);
}

}  // namespace
}  // namespace vantorel::service
