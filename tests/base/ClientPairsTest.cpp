#include "base/ClientPairs.h"

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(ClientPairsTest, PairsComeInTheirOrderAndIncompleteLinesAreSkipped) {
  const std::vector<ClientPair> pairs =
      ParseClientPairs("first s1\n\n  lonely\nsecond\ts2 trailing\r\nthird s3");
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].id, "first");
  EXPECT_EQ(pairs[0].secret, "s1");
  EXPECT_EQ(pairs[1].id, "second");
  EXPECT_EQ(pairs[1].secret, "s2");
  EXPECT_EQ(pairs[2].id, "third");  // no line break after the last pair
  EXPECT_EQ(pairs[2].secret, "s3");
}

TEST(ClientPairsTest, AnEmptyListHasNoPair) {
  EXPECT_TRUE(ParseClientPairs("").empty());
  EXPECT_TRUE(ParseClientPairs("\n \n").empty());
}

}  // namespace
}  // namespace vantorel
