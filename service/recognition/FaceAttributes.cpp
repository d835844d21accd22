#include "FaceAttributes.h"

#include <algorithm>
#include <cmath>

namespace vantorel::service {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Where the nose tip lies between the eyes and the chin on a face looking
// straight ahead (mean of ten frontal portraits, 0.33 to 0.37), and how far
// it stands out in front of them, as a share of the eyes-to-chin distance.
constexpr double kLevelNoseHeight = 0.345;
constexpr double kNoseDepthToHeight = 0.3;
// How far the nose tip stands out in front of the jaw's ends, as a share of
// half the jaw's width.
constexpr double kNoseDepthToHalfWidth = 1.0;

// An open mouth: the lips apart by this share of the mouth's width. Closed
// smiles measured under 0.12, broad smiles showing teeth 0.16 to 0.20,
// laughs with the mouth open 0.24 to 0.37.
constexpr double kOpenMouth = 0.22;

constexpr int kJawLeft = 0, kJawRight = 16, kChin = 8, kNoseTip = 30;

double Distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

double Degrees(double radians) { return radians * 180 / kPi; }

// `point` turned by -angle about `centre`, so the eyes lie level.
Point Levelled(const Point& point, const Point& centre, double angle) {
  const double dx = point.x - centre.x, dy = point.y - centre.y;
  const double c = std::cos(angle), s = std::sin(angle);
  return {centre.x + dx * c + dy * s, centre.y - dx * s + dy * c};
}

}  // namespace

Point MeanOf(const Landmarks& landmarks, int first, int end) {
  Point sum;
  for (int i = first; i < end; ++i) sum = {sum.x + landmarks[i].x, sum.y + landmarks[i].y};
  return {sum.x / (end - first), sum.y / (end - first)};
}

double EyeLineAngle(const Landmarks& landmarks) {
  const Point leftEye = MeanOf(landmarks, 36, 42);
  const Point rightEye = MeanOf(landmarks, 42, 48);
  return std::atan2(rightEye.y - leftEye.y, rightEye.x - leftEye.x);
}

FaceAngle AngleOf(const Landmarks& landmarks) {
  const Point leftEye = MeanOf(landmarks, 36, 42);
  const Point rightEye = MeanOf(landmarks, 42, 48);
  const double roll = EyeLineAngle(landmarks);
  const Point eyes{(leftEye.x + rightEye.x) / 2, (leftEye.y + rightEye.y) / 2};
  const Point nose = Levelled(landmarks[kNoseTip], eyes, roll);
  const Point jawLeft = Levelled(landmarks[kJawLeft], eyes, roll);
  const Point jawRight = Levelled(landmarks[kJawRight], eyes, roll);
  const Point chin = Levelled(landmarks[kChin], eyes, roll);
  FaceAngle angle;
  angle.roll = Degrees(roll);
  const double halfWidth = (jawRight.x - jawLeft.x) / 2;
  if (halfWidth > 0) {
    const double noseOffset = nose.x - (jawLeft.x + jawRight.x) / 2;
    angle.yaw = Degrees(std::atan(noseOffset / (halfWidth * kNoseDepthToHalfWidth)));
  }
  const double height = chin.y - eyes.y;
  if (height > 0) {
    const double noseHeight = (nose.y - eyes.y) / height;
    angle.pitch = Degrees(std::atan((kLevelNoseHeight - noseHeight) / kNoseDepthToHeight));
  }
  return angle;
}

Emotion LikeliestEmotion(const EmotionProbabilities& emotions) {
  return static_cast<Emotion>(std::max_element(emotions.begin(), emotions.end()) - emotions.begin());
}

ExpressionReading ExpressionOf(const EmotionProbabilities& emotions, const Landmarks& landmarks) {
  const double happy = emotions[static_cast<int>(Emotion::Happy)];
  if (happy < 0.5) return {Expression::None, 1 - happy};
  // Inner lips: 61-63 above, 67-65 below.
  const double gap = (Distance(landmarks[61], landmarks[67]) + Distance(landmarks[62], landmarks[66]) +
                      Distance(landmarks[63], landmarks[65])) / 3;
  const double width = Distance(landmarks[48], landmarks[54]);
  const bool open = width > 0 && gap / width >= kOpenMouth;
  return {open ? Expression::Laugh : Expression::Smile, happy};
}

}  // namespace vantorel::service
