// The camera page's own logic: names following faces from detection to
// detection, and telling a changed picture from sensor noise.
#include <gtest/gtest.h>

#include <random>

#include "app/FaceTracks.h"
#include "app/PictureChange.h"
#include "platform/codepage/CodePage.h"

namespace vantorel {
namespace {

FoundFace Found(FaceLocation place, const char* userId, double score) {
  FoundFace face{"token", place, {}};
  if (userId) face.users.push_back({"staff", userId, "", score});
  return face;
}

TEST(FaceTracks, NamesFollowTheirFacesAndGoWhenTheFacesLeave) {
  FaceTracks tracks;
  tracks.Identify({Found({100, 100, 80, 80}, "alice", 93.5), Found({300, 120, 60, 60}, "bob", 41.0)});
  ASSERT_EQ(tracks.faces().size(), 2u);
  EXPECT_EQ(tracks.named(), 1);  // bob's best user scores below 80: unknown

  // Alice moved a little, bob left, a third face came in.
  tracks.Follow({{110, 104, 80, 82}, {500, 40, 50, 50}});
  ASSERT_EQ(tracks.faces().size(), 2u);
  EXPECT_TRUE(tracks.faces()[0].identified);
  ASSERT_TRUE(tracks.faces()[0].user);
  EXPECT_EQ(tracks.faces()[0].user->userId, "alice");
  EXPECT_EQ(tracks.faces()[0].location.left, 110);
  EXPECT_FALSE(tracks.faces()[1].identified);

  // Bob came back where he was: nothing of him is remembered.
  tracks.Follow({{112, 106, 80, 80}, {300, 120, 60, 60}});
  EXPECT_FALSE(tracks.faces()[1].identified);
  EXPECT_EQ(tracks.named(), 1);
}

TEST(FaceTracks, AFaceTakesTheNameOfTheTrackItOverlapsMostAndEachNameGoesOnce) {
  FaceTracks tracks;
  tracks.Identify({Found({0, 0, 100, 100}, "left", 90), Found({60, 0, 100, 100}, "right", 90)});
  // Both boxes lie nearer the right face; the first takes its name, the
  // second the left one's, which it still overlaps enough.
  tracks.Follow({{50, 0, 100, 100}, {40, 0, 100, 100}});
  ASSERT_EQ(tracks.faces().size(), 2u);
  ASSERT_TRUE(tracks.faces()[0].user);
  EXPECT_EQ(tracks.faces()[0].user->userId, "right");
  ASSERT_TRUE(tracks.faces()[1].user);
  EXPECT_EQ(tracks.faces()[1].user->userId, "left");

  // Too little overlap (under 0.3 of the union) is another face.
  tracks.Follow({{130, 0, 100, 100}});
  EXPECT_FALSE(tracks.faces()[0].identified);
}

TEST(FaceTracks, MarksSayWhoIsKnownWhoIsNotAndWhoIsNotLookedAtYet) {
  FaceTracks tracks;
  tracks.Identify({Found({10.4, 20.6, 30, 40}, "alice", 93.5), Found({100, 100, 50, 50}, nullptr, 0)});
  tracks.Follow({{10, 20, 30, 40}, {100, 100, 50, 50}, {200, 10, 40, 40}});
  const std::vector<ui::PictureMark> marks = tracks.Marks();
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].colour, ui::kGreen);
  EXPECT_EQ(marks[0].caption, "alice 93.5");
  EXPECT_EQ(marks[0].area, (ui::Rect{10, 20, 30, 40}));
  EXPECT_EQ(marks[1].colour, ui::kRed);
  EXPECT_EQ(marks[1].caption, FromUtf8("未知"));
  EXPECT_TRUE(marks[2].caption.empty());
  EXPECT_NE(marks[2].colour, ui::kGreen);
  EXPECT_NE(marks[2].colour, ui::kRed);
}

RgbImage Grey(int width, int height, std::uint8_t level) {
  return RgbImage{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, level)};
}

// A dark square of `side` pixels at (x, y) on the picture.
void PaintSquare(RgbImage& picture, int x, int y, int side) {
  for (int row = y; row < y + side; ++row)
    for (int col = x; col < x + side; ++col)
      for (int c = 0; c < 3; ++c) picture.pixels[(static_cast<std::size_t>(row) * picture.width + col) * 3 + c] = 20;
}

TEST(PictureChange, NoiseIsNoChangeAPersonMovingIs) {
  const RgbImage still = Grey(640, 480, 128);
  RgbImage noisy = still;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-12, 12);
  for (auto& value : noisy.pixels) value = static_cast<std::uint8_t>(value + noise(random));
  RgbImage moved = still;
  PaintSquare(moved, 200, 100, 160);

  const PictureLikeness before = PictureLikeness::Of(still);
  EXPECT_EQ(before.DifferenceFrom(PictureLikeness::Of(still)), 0.0);
  EXPECT_LT(before.DifferenceFrom(PictureLikeness::Of(noisy)), kChangedPicture);
  EXPECT_GE(before.DifferenceFrom(PictureLikeness::Of(moved)), kChangedPicture);
  // Nothing to compare with: always a change, so the first look happens.
  EXPECT_GE(PictureLikeness().DifferenceFrom(before), kChangedPicture);
  EXPECT_GE(before.DifferenceFrom(PictureLikeness::Of(Grey(8, 8, 128))), kChangedPicture);
}

}  // namespace
}  // namespace vantorel
