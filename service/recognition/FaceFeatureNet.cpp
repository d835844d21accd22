/*
 * Builds four dense blocks from named weights and runs a face through them. The first layer of
 * each block halves the size, and each further layer's output is added to a running sum whose ReLU
 * feeds the next layer.
 */
#include "FaceFeatureNet.h"

#include <string>

namespace vantorel::service {
namespace {

constexpr std::array<float, 3> kMeanRgb = {122.782f, 117.001f, 104.298f};
constexpr int kBlockChannels[] = {32, 64, 128, 256};

}  // namespace

FaceFeatureNet FaceFeatureNet::Take(WeightReader& reader) {
  FaceFeatureNet net;
  int in = 3;
  for (int b = 0; b < 4; ++b) {
    const std::string prefix = "dense" + std::to_string(b) + "/conv";
    const int out = kBlockChannels[b];
    DenseBlock block;
    // Only the first block starts with a plain convolution, so it holds three separables and the
    // others hold four; ApplyBlock tells them apart by that count.
    if (b == 0)
      block.plainFirst = reader.TakeConvolution(prefix + "0/filters", prefix + "0/bias", 3, in, out);
    for (int c = b == 0 ? 1 : 0; c < 4; ++c)
      block.separables.push_back(reader.TakeSeparable(prefix + std::to_string(c), c == 0 ? in : out, out));
    net.blocks_.push_back(std::move(block));
    in = out;
  }
  return net;
}

Tensor FaceFeatureNet::ApplyBlock(const Tensor& input, const DenseBlock& block) {
  const bool plain = block.separables.size() < 4;
  Tensor sum = plain ? block.plainFirst.Apply(input, 2, Padding::Same, Activation::Relu)
                     : block.separables[0].Apply(input, 2, Padding::Same, Activation::Relu);
  Tensor layerInput = sum;
  for (std::size_t i = plain ? 0 : 1; i < block.separables.size(); ++i) {
    const Tensor out = block.separables[i].Apply(layerInput, 1, Padding::Same);
    AddInto(sum, out);
    // The sum itself stays without ReLU; only the copy passed onward is rectified.
    layerInput = sum;
    Relu(layerInput);
  }
  return layerInput;
}

Tensor FaceFeatureNet::Features(const RgbImage& face) const {
  Tensor out = NormalizedInput(face, kMeanRgb);
  for (const DenseBlock& block : blocks_) out = ApplyBlock(out, block);
  // Four halvings take 112 down to 7 x 7, which this pool reduces to 1 x 1.
  return AveragePool(out, 7, 2);
}

}  // namespace vantorel::service
