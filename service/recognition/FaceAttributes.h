#pragma once
// What can be read from a face beyond who it is: its pose from the
// landmarks, age and gender, emotion, and the expression the emotion and the
// mouth make together.
#include <array>

#include "FacePoints.h"

namespace vantorel::service {

struct FaceAngle {
  double yaw = 0;    // degrees, head turned towards the picture's right positive
  double pitch = 0;  // degrees, looking up positive
  double roll = 0;   // degrees, clockwise positive
};

struct AgeGender {
  double age = 0;              // years
  double maleProbability = 0;  // 0 to 1
};

// In the order of the expression net's outputs.
enum class Emotion { Neutral, Happy, Sad, Angry, Fearful, Disgusted, Surprised };
inline constexpr int kEmotionCount = 7;
using EmotionProbabilities = std::array<double, kEmotionCount>;

enum class Expression { None, Smile, Laugh };

struct ExpressionReading {
  Expression type = Expression::None;
  double probability = 0;
};

// The mean of landmarks [first, end).
Point MeanOf(const Landmarks& landmarks, int first, int end);

// The slope of the line from the centre of the left eye (landmarks 36-41)
// to that of the right (42-47), in radians, clockwise positive.
double EyeLineAngle(const Landmarks& landmarks);

// The pose of a face from where its landmarks lie: roll from the line between
// the eyes; yaw from where the nose tip lies between the jaw's ends, pitch
// from where it lies between the eyes and the chin, each with the face
// treated as a solid whose nose stands out in front.
FaceAngle AngleOf(const Landmarks& landmarks);

// The likeliest emotion and its probability.
Emotion LikeliestEmotion(const EmotionProbabilities& emotions);

// A smile when the face is more likely happy than not; a laugh when the
// mouth is also open.
ExpressionReading ExpressionOf(const EmotionProbabilities& emotions, const Landmarks& landmarks);

}  // namespace vantorel::service
