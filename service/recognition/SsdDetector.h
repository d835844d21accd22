#pragma once
// The SSD face detector on a MobileNet v1 backbone: slower than the tiny
// detector, but it finds faces the other misses, turned ones in particular.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "FaceBox.h"
#include "NetLayers.h"

namespace vantorel::service {

class SsdDetector {
 public:
  static constexpr int kInputSize = 512;
  static constexpr int kAnchorCount = 5118;

  static std::optional<SsdDetector> Load(const std::string& modelDir);

  // Faces scoring at least `minScore` in `picture`, in its pixel
  // coordinates, best first.
  std::vector<FaceBox> Detect(const RgbImage& picture, double minScore) const;

  // For each anchor of a kInputSize square: top, left, bottom and right as
  // fractions of the square's side, and the face score.
  std::vector<float> Forward(const RgbImage& square) const;

 private:
  struct SeparablePair {
    DepthwiseConvolution depthwise;
    Convolution pointwise;
  };
  struct BoxPredictor {
    Convolution boxes;    // 4 numbers per anchor
    Convolution classes;  // 3 numbers per anchor: background, face, unused
  };

  // The predictors' outputs for the anchors of one map, appended to `out`.
  void Predict(const Tensor& map, const BoxPredictor& predictor, std::size_t& anchor, std::vector<float>& out) const;

  Convolution first_;
  std::vector<SeparablePair> backbone_;
  std::vector<Convolution> extraLayers_;
  std::array<BoxPredictor, 6> predictors_;
  std::vector<float> anchors_;  // kAnchorCount x (top, left, bottom, right)
};

}  // namespace vantorel::service
