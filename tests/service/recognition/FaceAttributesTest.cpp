// The pose and the expression read from landmarks, on a drawn face whose
// parts can be moved one at a time.
#include <gtest/gtest.h>

#include <cmath>

#include "service/recognition/FaceAttributes.h"

namespace vantorel::service {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A face looking straight ahead: eyes at y 0, chin at y 100, jaw ends at
// x ±60, the nose tip on the middle line; lips `mouthGap` apart.
Landmarks DrawnFace(double noseX, double noseY, double mouthGap) {
  Landmarks points{};
  for (int i = 36; i < 42; ++i) points[i] = {-30, 0};
  for (int i = 42; i < 48; ++i) points[i] = {30, 0};
  points[0] = {-60, 10};
  points[16] = {60, 10};
  points[8] = {0, 100};
  points[30] = {noseX, noseY};
  points[48] = {-25, 70};
  points[54] = {25, 70};
  for (int i : {61, 62, 63}) points[i] = {0, 70 - mouthGap / 2};
  for (int i : {65, 66, 67}) points[i] = {0, 70 + mouthGap / 2};
  return points;
}

Landmarks Turned(Landmarks points, double degrees) {
  const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
  for (Point& p : points) p = {200 + p.x * c - p.y * s, 300 + p.x * s + p.y * c};
  return points;
}

TEST(FaceAttributes, RollFollowsTheEyesAndYawAndPitchTheNose) {
  const FaceAngle level = AngleOf(DrawnFace(0, 34.5, 0));
  EXPECT_NEAR(level.roll, 0, 1e-9);
  EXPECT_NEAR(level.yaw, 0, 1e-9);
  EXPECT_NEAR(level.pitch, 0, 1e-6);

  // Turning the whole picture changes the roll alone.
  for (double degrees : {-30.0, 15.0, 60.0}) {
    const FaceAngle turned = AngleOf(Turned(DrawnFace(12, 25, 0), degrees));
    const FaceAngle upright = AngleOf(DrawnFace(12, 25, 0));
    EXPECT_NEAR(turned.roll, degrees, 1e-6);
    EXPECT_NEAR(turned.yaw, upright.yaw, 1e-6);
    EXPECT_NEAR(turned.pitch, upright.pitch, 1e-6);
  }

  // The nose towards the picture's right: the head turned that way; the
  // nose higher up the face: looking up.
  EXPECT_GT(AngleOf(DrawnFace(20, 34.5, 0)).yaw, 10);
  EXPECT_LT(AngleOf(DrawnFace(-20, 34.5, 0)).yaw, -10);
  EXPECT_GT(AngleOf(DrawnFace(0, 25, 0)).pitch, 10);
  EXPECT_LT(AngleOf(DrawnFace(0, 45, 0)).pitch, -10);
}

TEST(FaceAttributes, ExpressionComesFromHappinessAndTheOpenMouth) {
  const auto emotions = [](double happy) {
    EmotionProbabilities p{};
    p[static_cast<int>(Emotion::Happy)] = happy;
    p[static_cast<int>(Emotion::Neutral)] = 1 - happy;
    return p;
  };
  const struct {
    double happy;
    double mouthGap;  // of a mouth 50 wide
    Expression type;
    double probability;
  } cases[] = {
      {0.1, 0, Expression::None, 0.9},   {0.3, 20, Expression::None, 0.7},  {0.9, 0, Expression::Smile, 0.9},
      {0.9, 9, Expression::Smile, 0.9},  {0.6, 12, Expression::Laugh, 0.6}, {0.95, 18, Expression::Laugh, 0.95},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "happy " << c.happy << ", lips " << c.mouthGap << " apart");
    const ExpressionReading reading = ExpressionOf(emotions(c.happy), DrawnFace(0, 34.5, c.mouthGap));
    EXPECT_EQ(reading.type, c.type);
    EXPECT_NEAR(reading.probability, c.probability, 1e-9);
  }
  EXPECT_EQ(LikeliestEmotion(emotions(0.7)), Emotion::Happy);
  EXPECT_EQ(LikeliestEmotion(emotions(0.2)), Emotion::Neutral);
}

}  // namespace
}  // namespace vantorel::service
