#pragma once
// The facial expression net: how likely a 112 x 112 face shows each of
// seven emotions.
#include <optional>
#include <string>

#include "FaceAttributes.h"
#include "FaceFeatureNet.h"

namespace vantorel::service {

class ExpressionNet {
 public:
  static constexpr int kInputSize = FaceFeatureNet::kInputSize;

  static std::optional<ExpressionNet> Load(const std::string& modelDir);

  // The seven probabilities, summing to 1, for a kInputSize square face.
  std::vector<float> Forward(const RgbImage& face) const;

  // The same for a kInputSize square face, read.
  EmotionProbabilities Read(const RgbImage& face) const;

 private:
  FaceFeatureNet features_;
  Convolution fullyConnected_;
};

}  // namespace vantorel::service
