#pragma once
// The feature extractor the landmark and expression nets share: four dense
// blocks over a 112 x 112 face, pooled to 256 features. Each net has its own
// weights for it, stored under the same names.
#include <optional>
#include <vector>

#include "NetLayers.h"

namespace vantorel::service {

class FaceFeatureNet {
 public:
  static constexpr int kInputSize = 112;
  static constexpr int kFeatureCount = 256;

  // Takes "dense0/…" to "dense3/…" from `reader`; check reader.Complete().
  static FaceFeatureNet Take(WeightReader& reader);

  // kFeatureCount features (1 x 1 x 256) of a kInputSize square face.
  Tensor Features(const RgbImage& face) const;

 private:
  // Four separable convolutions (the first a plain one in the first block)
  // whose outputs are summed densely; the first one halves the size.
  struct DenseBlock {
    Convolution plainFirst;
    std::vector<SeparableConvolution> separables;
  };

  static Tensor ApplyBlock(const Tensor& input, const DenseBlock& block);

  std::vector<DenseBlock> blocks_;
};

}  // namespace vantorel::service
