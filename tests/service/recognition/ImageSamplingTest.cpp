// Picture sampling for the nets' inputs: the fast inside path and the edges
// must agree with plain bilinear arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <thread>

#include "service/recognition/ImageSampling.h"
#include "service/recognition/ParallelFor.h"

namespace vantorel::service {
namespace {

// A picture whose pixels all differ: red = x * 10, green = y * 10, blue = x + y.
RgbImage Ramp(int width, int height) {
  RgbImage picture{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.pixels.insert(picture.pixels.end(), {static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 10),
                                                   static_cast<std::uint8_t>(x + y)});
  return picture;
}

const std::uint8_t* PixelAt(const RgbImage& picture, int x, int y) {
  return &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 3];
}

TEST(ImageSamplingTest, IdentityMapCopiesEveryPixelEdgesIncluded) {
  const RgbImage source = Ramp(7, 5);
  EXPECT_EQ(Sample(source, AffineMap{}, 7, 5).pixels, source.pixels);
}

TEST(ImageSamplingTest, HalfPixelShiftAveragesNeighboursAndFadesToBlackPastTheEdge) {
  const RgbImage source = Ramp(6, 4);
  AffineMap shifted;
  shifted.x0 = 0.5;
  const RgbImage sampled = Sample(source, shifted, 6, 4);
  for (int y = 0; y < 4; ++y) {
    // Inside: halfway between x and x + 1, rounded half up.
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(sampled, x, y)[0], x * 10 + 5) << x << "," << y;
    // The last column blends the edge pixel with black beyond it.
    EXPECT_EQ(PixelAt(sampled, 5, y)[0], 25) << y;
    EXPECT_EQ(PixelAt(sampled, 5, y)[1], (y * 10 + 1) / 2) << y;
  }
}

TEST(ImageSamplingTest, PointsFarOutsideStayBlack) {
  AffineMap away;
  away.x0 = -50;
  const RgbImage sampled = Sample(Ramp(4, 4), away, 4, 4);
  for (const std::uint8_t value : sampled.pixels) EXPECT_EQ(value, 0);
}

// Bilinear sampling one pixel at a time: black outside the source, blends
// rounded half up.
RgbImage PlainBilinear(const RgbImage& source, const AffineMap& map, int width, int height) {
  RgbImage output{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, 0)};
  auto value = [&](int x, int y, int c) -> float {
    if (x < 0 || y < 0 || x >= source.width || y >= source.height) return 0.0f;
    return PixelAt(source, x, y)[c];
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double sx = map.xx * x + map.xy * y + map.x0, sy = map.yx * x + map.yy * y + map.y0;
      if (!(sx > -1 && sy > -1 && sx < source.width && sy < source.height)) continue;
      const int left = static_cast<int>(std::floor(sx)), top = static_cast<int>(std::floor(sy));
      const float fx = static_cast<float>(sx - left), fy = static_cast<float>(sy - top);
      for (int c = 0; c < 3; ++c) {
        const float upper = value(left, top, c) * (1 - fx) + value(left + 1, top, c) * fx;
        const float lower = value(left, top + 1, c) * (1 - fx) + value(left + 1, top + 1, c) * fx;
        output.pixels[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
            static_cast<std::uint8_t>(std::clamp(upper * (1 - fy) + lower * fy, 0.0f, 255.0f) + 0.5f);
      }
    }
  return output;
}

TEST(ImageSamplingTest, EveryMapGivesPlainBilinearValues) {
  // Upright maps take a faster path than turned ones; both must give the
  // plain arithmetic's values exactly: reductions, enlargements, a mirror,
  // squares that reach past every edge, and a turned square.
  std::mt19937 random(3);
  RgbImage source{97, 61, std::vector<std::uint8_t>(97 * 61 * 3)};
  for (std::uint8_t& value : source.pixels) value = static_cast<std::uint8_t>(random());
  struct Case {
    const char* name;
    AffineMap map;
    int width, height;
  };
  const Case cases[] = {
      {"reduced by 1.58", {1.58, 0, 0.29, 0, 1.58, 0.29}, 60, 38},
      {"enlarged by 1.43", {0.7, 0, -0.15, 0, 0.7, -0.15}, 140, 88},
      {"past every edge", {1.1, 0, -20.5, 0, 0.9, -9.25}, 120, 90},
      {"mirrored", {-1, 0, 96, 0, 1, 0.5}, 97, 61},
      {"wholly outside", {1, 0, 200, 0, 1, 0}, 10, 10},
      {"turned", {0.96, -0.28, 14, 0.28, 0.96, -8}, 80, 70},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const RgbImage sampled = Sample(source, test.map, test.width, test.height);
    EXPECT_EQ(sampled.pixels, PlainBilinear(source, test.map, test.width, test.height).pixels);
  }
}

TEST(ImageSamplingTest, ShrinkAveragesBlocksAndDropsThePartialEdge) {
  // Halving has a path of its own; three and five take the general one.
  for (const int factor : {2, 3, 5}) {
    SCOPED_TRACE(factor);
    const RgbImage source = Ramp(factor * 3 - 1, factor * 4 - 1);  // the partial blocks are dropped
    const RgbImage shrunk = ShrinkByBlocks(source, factor);
    ASSERT_EQ(shrunk.width, 2);
    ASSERT_EQ(shrunk.height, 3);
    for (int by = 0; by < shrunk.height; ++by)
      for (int bx = 0; bx < shrunk.width; ++bx) {
        // Each channel is linear in x and y, so a block's mean is its middle
        // value: (factor - 1) / 2 in from its corner, rounded half up.
        const double middleX = bx * factor + (factor - 1) / 2.0, middleY = by * factor + (factor - 1) / 2.0;
        const std::uint8_t* pixel = PixelAt(shrunk, bx, by);
        EXPECT_EQ(pixel[0], static_cast<int>(middleX * 10 + 0.5)) << bx << "," << by;
        EXPECT_EQ(pixel[1], static_cast<int>(middleY * 10 + 0.5)) << bx << "," << by;
        EXPECT_EQ(pixel[2], static_cast<int>(middleX + middleY + 0.5)) << bx << "," << by;
      }
  }
}

TEST(ImageSamplingTest, HalvingRoundsQuartersToTheNearestAndHalvesUp) {
  // Three 2 x 2 blocks of grey whose means are 0.25, 0.5 and 0.75 above a whole number.
  const std::uint8_t top[] = {10, 10, 20, 21, 30, 31}, bottom[] = {10, 11, 20, 21, 31, 31};
  RgbImage source{6, 2, {}};
  for (const auto* row : {top, bottom})
    for (int x = 0; x < 6; ++x) source.pixels.insert(source.pixels.end(), 3, row[x]);
  const RgbImage halved = ShrinkByBlocks(source, 2);
  EXPECT_EQ(halved.pixels, (std::vector<std::uint8_t>{10, 10, 10, 21, 21, 21, 31, 31, 31}));
}

// Several callers share the workers, as parallel requests do: every index
// is done exactly once for each caller, whoever runs it.
TEST(ParallelForTest, ConcurrentCallersEachGetEveryIndexOnce) {
  constexpr std::size_t kCount = 4000;
  constexpr int kCallers = 6;
  std::vector<std::vector<std::atomic<int>>> done(kCallers);
  for (auto& counts : done) counts = std::vector<std::atomic<int>>(kCount);
  std::vector<std::jthread> callers;
  for (int caller = 0; caller < kCallers; ++caller)
    callers.emplace_back([&done, caller] {
      for (int round = 0; round < 20; ++round)
        ParallelFor(kCount, 1 << 12, [&](std::size_t begin, std::size_t end) {
          for (std::size_t i = begin; i < end; ++i) done[caller][i].fetch_add(1);
        });
    });
  callers.clear();
  for (int caller = 0; caller < kCallers; ++caller)
    for (std::size_t i = 0; i < kCount; ++i) ASSERT_EQ(done[caller][i].load(), 20) << caller << ":" << i;
}

}  // namespace
}  // namespace vantorel::service
