#pragma once
// A box a detector puts around a face, and how overlapping boxes are merged.
#include <vector>

namespace vantorel::service {

struct FaceBox {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  double score = 0;  // 0 to 1
};

double IntersectionOverUnion(const FaceBox& a, const FaceBox& b);

// The best of boxes that overlap by more than `overlapLimit` (intersection
// over union), best first.
std::vector<FaceBox> SuppressOverlaps(std::vector<FaceBox> boxes, double overlapLimit);

}  // namespace vantorel::service
