/*
 * Builds the SSD face detector from named weights and runs it on a square picture. Load reads one
 * plain first convolution, thirteen depthwise-pointwise pairs, eight extra convolutions and six
 * box predictors. Forward passes the picture down that chain, and six maps along the way go
 * through their predictors in a fixed order. A single anchor counter runs through all of those
 * calls, so the n-th output always decodes against the n-th stored anchor. Detect turns the
 * outputs into pixel boxes, keeps the confident ones and drops overlaps.
 */
#include "SsdDetector.h"

#include <algorithm>
#include <cmath>

#include "ImageSampling.h"

namespace vantorel::service {
namespace {

constexpr int kBackboneChannels[] = {32, 64, 128, 128, 256, 256, 512, 512, 512, 512, 512, 512, 1024, 1024};
constexpr int kExtraChannels[] = {256, 512, 128, 256, 128, 256, 64, 128};  // 1x1, then 3x3 halving, in turn
constexpr float kBatchNormEpsilon = 0.001f;
constexpr double kOverlapLimit = 0.5;
constexpr int kValuesPerAnchor = 5;

// The backbone layers with stride 2; with the first convolution's stride 2, a 512 input reaches
// layer 11 at 32 x 32 and layer 13 at 16 x 16.
bool Halves(int backboneLayer) { return backboneLayer == 2 || backboneLayer == 4 || backboneLayer == 6 || backboneLayer == 12; }

// The picture's values from -1 to 1.
Tensor ScaledInput(const RgbImage& picture) {
  // Assumes the picture holds height x width x 3 bytes; 0 becomes -1 and 255 becomes 1.
  Tensor input = Tensor::ForOverwrite(picture.height, picture.width, 3);
  for (std::size_t i = 0; i < input.values.size(); ++i) input.values[i] = picture.pixels[i] / 127.5f - 1.0f;
  return input;
}

// A depthwise convolution followed by batch normalisation, folded into it.
DepthwiseConvolution TakeNormalisedDepthwise(WeightReader& reader, const std::string& prefix, int channels) {
  std::vector<float> filters = reader.Take(prefix + "/depthwise_weights", {3, 3, channels, 1});
  // The convolution is built even when the reader has failed, so the detector keeps its shape; its
  // outputs are then left unscaled.
  filters.resize(static_cast<std::size_t>(9) * channels);  // zeros when missing; the reader has failed then
  const std::vector<float> gamma = reader.Take(prefix + "/BatchNorm/gamma", {channels});
  const std::vector<float> beta = reader.Take(prefix + "/BatchNorm/beta", {channels});
  const std::vector<float> mean = reader.Take(prefix + "/BatchNorm/moving_mean", {channels});
  const std::vector<float> variance = reader.Take(prefix + "/BatchNorm/moving_variance", {channels});
  DepthwiseConvolution convolution(std::move(filters), {});
  if (!reader.Complete()) return convolution;
  std::vector<float> scale(channels), shift(channels);
  for (int c = 0; c < channels; ++c) {
    // Folds gamma * (x - mean) / sqrt(variance + epsilon) + beta into scale * x + shift: gamma 2,
    // variance 3.999, mean 0.5 and beta 0.25 give scale 1 and shift -0.25.
    scale[c] = gamma[c] / std::sqrt(variance[c] + kBatchNormEpsilon);
    shift[c] = beta[c] - mean[c] * scale[c];
  }
  convolution.ScaleOutputs(scale, shift);
  return convolution;
}

Convolution TakePointwise(WeightReader& reader, const std::string& prefix, int kernel, int in, int out) {
  return reader.TakeConvolution(prefix + "/weights", prefix + "/convolution_bn_offset", kernel, in, out);
}

}  // namespace

std::optional<SsdDetector> SsdDetector::Load(const std::string& modelDir) {
  return LoadNet(modelDir, "ssd_mobilenetv1_model", [](WeightReader& reader) {
    SsdDetector detector;
    detector.first_ = TakePointwise(reader, "MobilenetV1/Conv2d_0_pointwise", 3, 3, kBackboneChannels[0]);
    for (int layer = 1; layer < 14; ++layer) {
      const std::string prefix = "MobilenetV1/Conv2d_" + std::to_string(layer);
      const int in = kBackboneChannels[layer - 1];
      detector.backbone_.push_back({TakeNormalisedDepthwise(reader, prefix + "_depthwise", in),
                                    TakePointwise(reader, prefix + "_pointwise", 1, in, kBackboneChannels[layer])});
    }
    // The extra layers alternate 1x1 and 3x3 kernels, and each layer's input channel count is the
    // previous layer's output count.
    for (int layer = 0, in = kBackboneChannels[13]; layer < 8; in = kExtraChannels[layer++])
      detector.extraLayers_.push_back(TakePointwise(reader, "Prediction/Conv2d_" + std::to_string(layer) + "_pointwise",
                                                    layer % 2 ? 3 : 1, in, kExtraChannels[layer]));
    // The channel counts of the maps the predictors read in turn: backbone layer 11, the
    // backbone's end, then the outputs of extra layers 1, 3, 5 and 7.
    const int predictorInputs[] = {512, 1024, 512, 256, 256, 128};
    for (int i = 0; i < 6; ++i) {
      const std::string prefix = "Prediction/BoxPredictor_" + std::to_string(i);
      // Maps of 32, 16, 8, 4, 2 and 1 cells with 3, then 6, anchors per cell give 3072 + 1536 +
      // 384 + 96 + 24 + 6 = 5118 anchors, which is kAnchorCount.
      const int anchorsPerCell = i == 0 ? 3 : 6;
      detector.predictors_[i] = {
          reader.TakeConvolution(prefix + "/BoxEncodingPredictor/weights", prefix + "/BoxEncodingPredictor/biases", 1,
                                 predictorInputs[i], 4 * anchorsPerCell),
          reader.TakeConvolution(prefix + "/ClassPredictor/weights", prefix + "/ClassPredictor/biases", 1,
                                 predictorInputs[i], 3 * anchorsPerCell)};
    }
    detector.anchors_ = reader.Take("Output/extra_dim", {1, kAnchorCount, 4});
    return detector;
  });
}

void SsdDetector::Predict(const Tensor& map, const BoxPredictor& predictor, std::size_t& anchor,
                          std::vector<float>& out) const {
  const Tensor boxes = predictor.boxes.Apply(map, 1, Padding::Valid);
  const Tensor scores = predictor.classes.Apply(map, 1, Padding::Valid);
  const auto& encodings = boxes.values;
  const auto& classes = scores.values;
  // The anchor bound stops a map with more cells than expected from reading past the stored
  // anchors.
  for (std::size_t i = 0; i < encodings.size() / 4 && anchor < kAnchorCount; ++i, ++anchor) {
    const float* a = &anchors_[anchor * 4];
    const float* e = &encodings[i * 4];
    const float height = a[2] - a[0], width = a[3] - a[1];
    // Zero encodings give the anchor box itself; the offsets are scaled by the anchor's height and
    // width.
    const float centreY = a[0] + height / 2 + e[0] / 10 * height;
    const float centreX = a[1] + width / 2 + e[1] / 10 * width;
    const float halfHeight = std::exp(e[2] / 5) * height / 2, halfWidth = std::exp(e[3] / 5) * width / 2;
    // The sigmoid of the face logit alone, not a softmax over the three classes.
    const float score = 1.0f / (1.0f + std::exp(-classes[i * 3 + 1]));
    out.insert(out.end(), {centreY - halfHeight, centreX - halfWidth, centreY + halfHeight, centreX + halfWidth, score});
  }
}

std::vector<float> SsdDetector::Forward(const RgbImage& square) const {
  Tensor map = first_.Apply(ScaledInput(square), 2, Padding::Same, Activation::Relu6);
  Tensor layer11;
  for (std::size_t i = 0; i < backbone_.size(); ++i) {
    const int layer = static_cast<int>(i) + 1;
    map = backbone_[i].depthwise.Apply(map, Halves(layer) ? 2 : 1, Padding::Same, Activation::Relu6);
    map = backbone_[i].pointwise.Apply(map, 1, Padding::Valid, Activation::Relu6);
    // A copy is kept, because the backbone goes on to overwrite `map` while the first predictor
    // still needs this one.
    if (layer == 11) layer11 = map;
  }
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(kAnchorCount) * kValuesPerAnchor);
  std::size_t anchor = 0;
  Predict(layer11, predictors_[0], anchor, out);
  Predict(map, predictors_[1], anchor, out);
  for (std::size_t i = 0; i < extraLayers_.size(); ++i) {
    // Odd-numbered extra layers halve the map, and only their outputs feed the remaining four
    // predictors.
    map = extraLayers_[i].Apply(map, i % 2 ? 2 : 1, Padding::Same, Activation::Relu6);
    if (i % 2) Predict(map, predictors_[2 + i / 2], anchor, out);
  }
  return out;
}

std::vector<FaceBox> SsdDetector::Detect(const RgbImage& picture, double minScore) const {
  // The picture goes in as the top-left part of a black square.
  const double side = std::max(picture.width, picture.height);
  const std::vector<float> out = Forward(SampleSquare(picture, 0, 0, side, kInputSize));
  std::vector<FaceBox> boxes;
  for (std::size_t i = 0; i + kValuesPerAnchor <= out.size(); i += kValuesPerAnchor) {
    if (out[i + 4] < minScore) continue;
    // The fractions are clamped to the square; since the picture sits at the square's top-left,
    // multiplying by `side` gives picture pixels.
    const double top = std::max(0.0f, out[i]) * side, left = std::max(0.0f, out[i + 1]) * side;
    const double bottom = std::min(1.0f, out[i + 2]) * side, right = std::min(1.0f, out[i + 3]) * side;
    // A box left with no area after clamping is dropped.
    if (bottom > top && right > left) boxes.push_back({left, top, right - left, bottom - top, out[i + 4]});
  }
  return SuppressOverlaps(std::move(boxes), kOverlapLimit);
}

}  // namespace vantorel::service
