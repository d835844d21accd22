#pragma once
// The building blocks the three face nets are made of, on Tensors with
// channels innermost. Padding follows the TensorFlow convention the weights
// were trained with: "same" keeps ceil(size / stride) outputs and puts the odd
// padding pixel after the image, "valid" uses only whole windows.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/PictureDecoder.h"

#include "MatrixProduct.h"
#include "Tensor.h"
#include "TensorWeights.h"

namespace vantorel::service {

enum class Padding { Same, Valid };

// A kernel x kernel convolution with bias, filters given as
// kernel x kernel x in x out (the order tfjs stores them in).
class Convolution {
 public:
  Convolution() = default;
  Convolution(int kernel, int inChannels, int outChannels, const std::vector<float>& filters,
              const std::vector<float>& bias);

  Tensor Apply(const Tensor& input, int stride, Padding padding,
               Activation activation = Activation::None) const;

  // Apply with stride 1 and valid windows, then a 2x2 max pool with stride
  // 2 and same padding, two rows at a time: the full-size map between them
  // is never made, which on a large first layer costs more than the pool.
  Tensor ApplyAndPool(const Tensor& input, Activation activation) const;

  // Folds a following per-channel multiply and add into the filters.
  void ScaleOutputs(const std::vector<float>& weights, const std::vector<float>& biases);

 private:
  friend class SeparableConvolution;  // runs the product on rows of its own

  int kernel_ = 1;
  int inChannels_ = 0;
  int outChannels_ = 0;
  std::vector<float> panels_;  // (kernel * kernel * in) x out, packed for the product
  std::vector<float> bias_;    // out rounded up to the product's column block
};

// A 3x3 depthwise convolution: one filter per channel, and a bias.
class DepthwiseConvolution {
 public:
  DepthwiseConvolution() = default;
  // `bias` empty: none.
  DepthwiseConvolution(std::vector<float> filters, std::vector<float> bias)
      : filters_(std::move(filters)), bias_(std::move(bias)) {}

  Tensor Apply(const Tensor& input, int stride, Padding padding, Activation activation = Activation::None) const;

  // Folds a following per-channel multiply and add into the filters.
  void ScaleOutputs(const std::vector<float>& weights, const std::vector<float>& biases);

 private:
  friend class SeparableConvolution;  // filters rows of its own

  std::vector<float> filters_;  // 3 x 3 x channels
  std::vector<float> bias_;     // channels
};

// A 3x3 depthwise convolution without bias followed by a 1x1 convolution
// with bias.
class SeparableRows;

class SeparableConvolution {
 public:
  SeparableConvolution() = default;
  SeparableConvolution(std::vector<float> depthwise, Convolution pointwise)
      : depthwise_(std::move(depthwise), {}), pointwise_(std::move(pointwise)) {}

  Tensor Apply(const Tensor& input, int stride, Padding padding,
               Activation activation = Activation::None) const;

  // Apply with stride 1 and same padding, then a 2x2 max pool with stride
  // 2 and same padding, two rows at a time on large maps.
  Tensor ApplyAndPool(const Tensor& input, Activation activation) const;

 private:
  SeparableRows RowsOf(const Tensor& input, int stride, Padding padding, Activation activation) const;

  DepthwiseConvolution depthwise_;
  Convolution pointwise_;
};

// Picks the named tensors out of a net's weights, checking each shape; a
// missing or misshapen tensor makes the whole reader fail.
class WeightReader {
 public:
  explicit WeightReader(const TensorWeights& weights) : weights_(weights) {}

  std::vector<float> Take(const std::string& name, const std::vector<int>& shape);
  Convolution TakeConvolution(const std::string& filters, const std::string& bias, int kernel, int in,
                              int out);
  // "<prefix>/depthwise_filter", "<prefix>/pointwise_filter", "<prefix>/bias".
  SeparableConvolution TakeSeparable(const std::string& prefix, int in, int out);
  // A fully connected layer, "<prefix>/weights" and "<prefix>/bias", as a
  // 1x1 convolution over a 1 x 1 x in tensor.
  Convolution TakeDense(const std::string& prefix, int in, int out);
  bool Complete() const { return complete_; }

 private:
  const TensorWeights& weights_;
  bool complete_ = true;
};

// The net `build` makes with the weights "<netName>" of `modelDir`; nothing
// when they are missing, unreadable, or lack a tensor the net takes.
template <typename Build>
auto LoadNet(const std::string& modelDir, const std::string& netName, Build build)
    -> std::optional<decltype(build(std::declval<WeightReader&>()))> {
  const auto weights = TensorWeights::Load(modelDir, netName);
  if (!weights) return std::nullopt;
  WeightReader reader(*weights);
  auto net = build(reader);
  if (!reader.Complete()) return std::nullopt;
  return net;
}

// The nets' input: each colour minus its mean over the training pictures,
// divided by 255.
Tensor NormalizedInput(const RgbImage& picture, const std::array<float, 3>& meanRgb);

Tensor MaxPool(const Tensor& input, int size, int stride, Padding padding);
Tensor AveragePool(const Tensor& input, int size, int stride);  // valid windows only
void Softmax(std::vector<float>& values);
void Relu(Tensor& tensor);
void AddInto(Tensor& into, const Tensor& other);  // same shape

}  // namespace vantorel::service
