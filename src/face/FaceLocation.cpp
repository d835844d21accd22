#include "face/FaceLocation.h"

#include <algorithm>
#include <cmath>

#include "face/FacesetReply.h"
#include "json/JsonDocument.h"

namespace vantorel {
namespace {

double Number(const JsonDocument& reply, const Text& path) { return ReadNumber(reply, path).value_or(0); }

// How far the spans [start, start + length) of the two boxes overlap.
double SharedLength(double firstStart, double firstLength, double secondStart, double secondLength) {
  const double end = std::min(firstStart + firstLength, secondStart + secondLength);
  return std::max(0.0, end - std::max(firstStart, secondStart));
}

// The rotation is an angle, not a size: an absurd one must not overflow
// the conversion.
int WholeDegrees(double degrees) {
  return std::isfinite(degrees) ? static_cast<int>(std::lround(std::fmod(degrees, 360))) : 0;
}

}  // namespace

FaceLocation ReadFaceLocation(const JsonDocument& reply, const Text& path) {
  return {Number(reply, path + ".left"), Number(reply, path + ".top"), Number(reply, path + ".width"),
          Number(reply, path + ".height"), WholeDegrees(Number(reply, path + ".rotation"))};
}

// Written so that a box of no size, negative size or infinite size gives
// 0, never a NaN that would compare as neither more nor less.
double OverlapRatio(const FaceLocation& first, const FaceLocation& second) {
  const auto area = [](const FaceLocation& box) {
    return box.width > 0 && box.height > 0 ? box.width * box.height : 0;
  };
  const double firstArea = area(first);
  const double secondArea = area(second);
  if (!(firstArea > 0) || !(secondArea > 0)) return 0;
  const double shared = SharedLength(first.left, first.width, second.left, second.width) *
                        SharedLength(first.top, first.height, second.top, second.height);
  const double ratio = shared / (firstArea + secondArea - shared);
  return std::isfinite(ratio) ? std::clamp(ratio, 0.0, 1.0) : 0;
}

}  // namespace vantorel
