// A face's place read from a reply, and how far two places are one face.
#include "face/FaceLocation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "json/JsonDocument.h"

namespace vantorel {
namespace {

// Used both as a box edge and as a box size in the overlap cases that must come out as 0.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Wraps the fragment as the value of a "location" member, parses it and reads the member back. A
// failed parse is reported together with the fragment, but the read still runs on the unparsed
// document, because EXPECT_TRUE does not stop the test.
FaceLocation LocationIn(const Text& location) {
  JsonDocument document;
  EXPECT_TRUE(document.Parse(R"({"location":)" + location + "}")) << location;
  return ReadFaceLocation(document, "location");
}

TEST(FaceLocationTest, ReadsTheNumbersAndTakesOddMembersAsZero) {
  const FaceLocation place = LocationIn(R"({"left":117.2,"top":160.5,"width":120,"height":117.3,"rotation":-4.4})");
  EXPECT_DOUBLE_EQ(place.left, 117.2);
  EXPECT_DOUBLE_EQ(place.top, 160.5);
  EXPECT_DOUBLE_EQ(place.width, 120);
  EXPECT_DOUBLE_EQ(place.height, 117.3);
  // Rotation is compared exactly as a whole number: -4.4 comes back as -4, so its fraction is
  // dropped.
  EXPECT_EQ(place.rotation, -4);

  // A string, null, an array or an object in place of a number each reads as 0, and a rotation
  // that is absent reads as 0 too.
  const FaceLocation odd = LocationIn(R"({"left":"117","top":null,"width":[120],"height":{"h":1}})");
  EXPECT_EQ(odd.left, 0);
  EXPECT_EQ(odd.top, 0);
  EXPECT_EQ(odd.width, 0);
  EXPECT_EQ(odd.height, 0);
  EXPECT_EQ(odd.rotation, 0);
  // A location that is no object at all gives a box of zero width.
  EXPECT_EQ(LocationIn("17").width, 0);
}

TEST(FaceLocationTest, AnAbsurdRotationStaysAnAngle) {
  // Values far beyond the range of an int must still come back as an angle within 360 degrees
  // either way.
  for (const char* rotation : {"1e300", "-1e300", "1e999", "4000000000"}) {
    SCOPED_TRACE(rotation);
    EXPECT_LE(std::abs(LocationIn(std::string(R"({"rotation":)") + rotation + "}").rotation), 360);
  }
}

// Boxes are written as {left, top, width, height}. For "moved half its width", 50 by 100 = 5000 is
// shared over 10000 + 10000 - 5000 = 15000 covered, which is 1/3. For "moved both ways", a 5 by 5
// square = 25 is shared over 100 + 100 - 25 = 175. Boxes that only touch, have no or negative
// width, or are endless must give 0, not NaN or a negative ratio.
TEST(FaceLocationTest, OverlapIsTheSharedAreaOverTheCoveredArea) {
  struct Case {
    const char* what;
    FaceLocation first;
    FaceLocation second;
    double ratio;
  };
  const Case cases[] = {
      {"the same box", {10, 20, 100, 80}, {10, 20, 100, 80}, 1},
      {"half the height", {0, 0, 100, 100}, {0, 0, 100, 50}, 0.5},
      {"moved half its width", {0, 0, 100, 100}, {50, 0, 100, 100}, 1.0 / 3},
      {"a quarter inside", {0, 0, 100, 100}, {25, 25, 50, 50}, 0.25},
      {"moved both ways", {0, 0, 10, 10}, {5, 5, 10, 10}, 25.0 / 175},
      {"apart", {0, 0, 10, 10}, {20, 20, 10, 10}, 0},
      {"side by side", {0, 0, 10, 10}, {10, 0, 10, 10}, 0},
      {"no width", {0, 0, 0, 100}, {0, 0, 0, 100}, 0},
      {"negative width", {10, 0, -10, 10}, {0, 0, 10, 10}, 0},
      {"endless", {0, 0, kInfinity, kInfinity}, {0, 0, kInfinity, kInfinity}, 0},
      {"from minus endless", {-kInfinity, 0, kInfinity, 10}, {0, 0, 10, 10}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(OverlapRatio(c.first, c.second), c.ratio);
    // Each pair is checked both ways round, so the ratio must not depend on argument order.
    EXPECT_DOUBLE_EQ(OverlapRatio(c.second, c.first), c.ratio);
  }
}

}  // namespace
}  // namespace vantorel
