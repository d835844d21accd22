/*
 * Turns a detect reply into faces, capped at the most one detect asks for, and keeps each member
 * only when it holds a value the service can give; a face from another reply is joined to these by
 * the overlap of their boxes.
 */
#include "face/FaceDetectReply.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "face/FacesetReply.h"
#include "json/JsonDocument.h"

namespace vantorel {
namespace {

// Older than anyone: an age past it is no answer.
constexpr double kOldestAge = 150;
// Least overlap ratio at which two boxes count as the same face; FindDetectedFace starts its best
// from here.
constexpr double kSameFaceOverlap = 0.5;

template <typename Type>
using TypeNames = std::initializer_list<std::pair<const char*, Type>>;

const TypeNames<Gender> kGenderNames = {{"male", Gender::Male}, {"female", Gender::Female}};
const TypeNames<Expression> kExpressionNames = {
    {"none", Expression::None}, {"smile", Expression::Smile}, {"laugh", Expression::Laugh}};

std::optional<int> ReadAge(const JsonDocument& reply, const Text& path) {
  const std::optional<double> years = ReadNumber(reply, path);
  // The negated test also rejects NaN; 23.5 rounds to 24 by std::lround.
  if (!years || !(*years >= 0 && *years <= kOldestAge)) return std::nullopt;
  return static_cast<int>(std::lround(*years));
}

// A judgement counts only with a type of `names`, given as a string, and
// a probability from 0 to 1.
template <typename Type>
std::optional<Judgement<Type>> ReadJudgement(const JsonDocument& reply, const Text& path, TypeNames<Type> names) {
  const Text typePath = path + ".type";
  if (reply.GetType(typePath) != JsonValueType::String) return std::nullopt;
  const Text typeName = reply.GetText(typePath);
  const auto named = std::find_if(names.begin(), names.end(), [&](const auto& name) { return typeName == name.first; });
  const std::optional<double> probability = ReadNumber(reply, path + ".probability");
  // A NaN probability fails both comparisons and is refused like one outside 0 to 1.
  if (named == names.end() || !probability || !(*probability >= 0 && *probability <= 1)) return std::nullopt;
  return Judgement<Type>{named->second, *probability};
}

}  // namespace

std::vector<DetectedFace> ReadDetectedFaces(const JsonDocument& reply) {
  const Text path = "result.face_list";
  std::vector<DetectedFace> faces;
  // A path that holds no array gives 0 faces.
  const int count = std::min(ArrayLength(reply, path), kMostDetectedFaces);
  for (int i = 0; i < count; ++i) {
    const Text face = ArrayItem(path, i);
    faces.push_back({ReadFaceLocation(reply, face + ".location"), ReadAge(reply, face + ".age"),
                     ReadJudgement(reply, face + ".gender", kGenderNames),
                     ReadJudgement(reply, face + ".expression", kExpressionNames)});
  }
  return faces;
}

const DetectedFace* FindDetectedFace(const std::vector<DetectedFace>& faces, const FaceLocation& place) {
  const DetectedFace* best = nullptr;
  double bestOverlap = kSameFaceOverlap;
  for (const DetectedFace& face : faces) {
    const double overlap = OverlapRatio(face.location, place);
    // A face at exactly the threshold is taken while none is held; after that only a strictly
    // larger overlap replaces it, so of overlaps 0.5, 0.7, 0.7 the second face wins and ties keep
    // the earlier, larger face.
    if (overlap >= bestOverlap && (!best || overlap > bestOverlap)) {
      best = &face;
      bestOverlap = overlap;
    }
  }
  return best;
}

}  // namespace vantorel
