#pragma once
// Points of a face: the 68 landmarks the landmark net places.
#include <array>

namespace vantorel::service {

struct Point {
  double x = 0;
  double y = 0;
};

inline constexpr int kLandmarkCount = 68;
using Landmarks = std::array<Point, kLandmarkCount>;

}  // namespace vantorel::service
