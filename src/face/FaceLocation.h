#pragma once
// Where a face stands in a picture, as the service's replies place it, and
// how far two such places are the same face.
#include "base/Text.h"

namespace vantorel {

class JsonDocument;

// In pixels of the upright picture; `rotation` in whole degrees.
struct FaceLocation {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  int rotation = 0;
};

// The location object at `path`; a member that is no number reads as 0, as
// a missing one does.
FaceLocation ReadFaceLocation(const JsonDocument& reply, const Text& path);

// The area the two boxes share over the area they cover together, 0 to 1;
// 0 when either box is empty.
double OverlapRatio(const FaceLocation& first, const FaceLocation& second);

}  // namespace vantorel
