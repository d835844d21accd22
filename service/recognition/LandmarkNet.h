#pragma once
// The 68-point face landmark net: eyebrows, eyes, nose, mouth and jaw line
// of a face cut out at 112 x 112.
#include <optional>
#include <string>
#include <vector>

#include "FaceFeatureNet.h"
#include "FacePoints.h"
#include "ImageSampling.h"

namespace vantorel::service {

class LandmarkNet {
 public:
  static constexpr int kInputSize = FaceFeatureNet::kInputSize;

  static std::optional<LandmarkNet> Load(const std::string& modelDir);

  // The net's 136 outputs (x, y pairs as fractions of the input's side) for a
  // kInputSize x kInputSize face.
  std::vector<float> Forward(const RgbImage& face) const;

  // The landmarks of the face in `square` of `picture`, in picture
  // coordinates.
  Landmarks Locate(const RgbImage& picture, const Square& square) const;

 private:
  FaceFeatureNet features_;
  Convolution fullyConnected_;  // 1x1 over the pooled 256 features
};

}  // namespace vantorel::service
