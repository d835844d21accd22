/*
 * Measures how much two face boxes overlap, and greedily keeps the best-scored boxes that no
 * better box overlaps too much.
 */
#include "FaceBox.h"

#include <algorithm>

namespace vantorel::service {

double IntersectionOverUnion(const FaceBox& a, const FaceBox& b) {
  const double width = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
  const double height = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  if (width <= 0 || height <= 0) return 0;
  const double overlap = width * height;
  // Two 10 x 10 boxes offset by 5 sideways: overlap 50, union 150, so 1/3.
  return overlap / (a.width * a.height + b.width * b.height - overlap);
}

std::vector<FaceBox> SuppressOverlaps(std::vector<FaceBox> boxes, double overlapLimit) {
  // The sort is stable, so equal scores keep their input order; each box is then tested only
  // against the boxes already kept.
  std::stable_sort(boxes.begin(), boxes.end(), [](const FaceBox& a, const FaceBox& b) { return a.score > b.score; });
  std::vector<FaceBox> kept;
  for (const FaceBox& box : boxes)
    if (std::none_of(kept.begin(), kept.end(),
                     [&](const FaceBox& k) { return IntersectionOverUnion(k, box) > overlapLimit; }))
      kept.push_back(box);
  return kept;
}

}  // namespace vantorel::service
