#pragma once
// What the reply of a detect says: every face read in the picture, with
// the age, gender and expression the service judged when asked for them.
#include <optional>
#include <vector>

#include "base/Text.h"
#include "face/FaceLocation.h"

namespace vantorel {

class JsonDocument;

// As many faces as one detect may ask for; a reply listing more is not
// read past them.
inline constexpr int kMostDetectedFaces = 50;

enum class Gender { Male, Female };
enum class Expression { None, Smile, Laugh };

// One of the service's judgements and how sure it is, 0 to 1.
template <typename Type>
struct Judgement {
  Type type{};
  double probability = 0;
};

// A member the reply lacks, or holds in a form the service never gives,
// is absent.
struct DetectedFace {
  FaceLocation location;
  std::optional<int> age;  // whole years
  std::optional<Judgement<Gender>> gender;
  std::optional<Judgement<Expression>> expression;
};

// The faces of a detect reply, in its order (largest first).
std::vector<DetectedFace> ReadDetectedFaces(const JsonDocument& reply);

// The face of `faces` that overlaps `place` best, when their shared area is
// at least half of the area they cover together; nothing otherwise. Detect
// and multi-search find the same boxes, but multi-search may leave out a
// face too blurred to search, so the two lists are joined by place, never
// by order.
const DetectedFace* FindDetectedFace(const std::vector<DetectedFace>& faces, const FaceLocation& place);

}  // namespace vantorel
