/*
 * Loads and runs the age and gender net. Load takes the weights stage by stage: an entry
 * convolution, two entry reduction blocks, kMainBlocks middle blocks of three separable
 * convolutions, an exit reduction block, an exit separable convolution and two dense heads.
 * Forward normalizes the face and runs it through these stages in that order. It average-pools the
 * features and returns the age head's one value followed by the two softmaxed gender values. Read
 * keeps only the first two of those.
 */
#include "AgeGenderNet.h"

namespace vantorel::service {
namespace {

constexpr std::array<float, 3> kMeanRgb = {122.782f, 117.001f, 104.298f};
constexpr int kMainBlocks = 2;
constexpr int kMiddleChannels = 128;
constexpr int kExitChannels = 256;
constexpr int kFeatureCount = 512;

}  // namespace

std::optional<AgeGenderNet> AgeGenderNet::Load(const std::string& modelDir) {
  return LoadNet(modelDir, "age_gender_model", [](WeightReader& reader) {
    AgeGenderNet net;
    // Kernel 3, input 3 colour channels, output 32 channels; TakeReduction passes its 1x1
    // expansion the same way.
    net.entry_ = reader.TakeConvolution("entry_flow/conv_in/filters", "entry_flow/conv_in/bias", 3, 3, 32);
    // The channels grow 32 to 64 to kMiddleChannels across the two entry reductions.
    net.entryReductions_.push_back(TakeReduction(reader, "entry_flow/reduction_block_0", 32, 64));
    net.entryReductions_.push_back(TakeReduction(reader, "entry_flow/reduction_block_1", 64, kMiddleChannels));
    for (int b = 0; b < kMainBlocks; ++b) {
      MainBlock block;
      for (int c = 0; c < 3; ++c)
        block.convolutions.push_back(reader.TakeSeparable(
            "middle_flow/main_block_" + std::to_string(b) + "/separable_conv" + std::to_string(c), kMiddleChannels,
            kMiddleChannels));
      net.middle_.push_back(std::move(block));
    }
    net.exitReduction_ = TakeReduction(reader, "exit_flow/reduction_block", kMiddleChannels, kExitChannels);
    net.exit_ = reader.TakeSeparable("exit_flow/separable_conv", kExitChannels, kFeatureCount);
    // Both heads read the kFeatureCount pooled features: one output for age, two for gender.
    net.age_ = reader.TakeDense("fc/age", kFeatureCount, 1);
    net.gender_ = reader.TakeDense("fc/gender", kFeatureCount, 2);
    return net;
  });
}

AgeGenderNet::ReductionBlock AgeGenderNet::TakeReduction(WeightReader& reader, const std::string& prefix, int in,
                                                         int out) {
  return {reader.TakeSeparable(prefix + "/separable_conv0", in, out),
          reader.TakeSeparable(prefix + "/separable_conv1", out, out),
          reader.TakeConvolution(prefix + "/expansion_conv/filters", prefix + "/expansion_conv/bias", 1, in, out)};
}

// The ReLU applies only to the main path, while the expansion shortcut reads the input as given.
Tensor AgeGenderNet::ApplyReduction(const Tensor& input, const ReductionBlock& block, bool activateInput) {
  Tensor activated = input;
  if (activateInput) Relu(activated);
  const Tensor first = block.first.Apply(activated, 1, Padding::Same, Activation::Relu);
  // The pool's stride 2 matches the expansion convolution's stride 2, so both halve the size and
  // can be added. A 56-pixel map gives 28 on each path.
  Tensor out = MaxPool(block.second.Apply(first, 1, Padding::Same), 3, 2, Padding::Same);
  AddInto(out, block.expansion.Apply(input, 2, Padding::Same));
  return out;
}

// Each block is a ReLU, then convolutions with a ReLU between them but none after the last, then
// the untouched input added back.
Tensor AgeGenderNet::ApplyMain(const Tensor& input, const MainBlock& block) {
  Tensor out = input;
  Relu(out);
  for (std::size_t i = 0; i < block.convolutions.size(); ++i)
    out = block.convolutions[i].Apply(out, 1, Padding::Same,
                                      i + 1 < block.convolutions.size() ? Activation::Relu : Activation::None);
  AddInto(out, input);
  return out;
}

std::vector<float> AgeGenderNet::Forward(const RgbImage& face) const {
  Tensor out = entry_.Apply(NormalizedInput(face, kMeanRgb), 2, Padding::Same, Activation::Relu);
  // The first reduction gets false because the entry convolution already applied Relu.
  for (std::size_t i = 0; i < entryReductions_.size(); ++i) out = ApplyReduction(out, entryReductions_[i], i > 0);
  for (const MainBlock& block : middle_) out = ApplyMain(out, block);
  out = ApplyReduction(out, exitReduction_, true);
  // For a 112-pixel face, the size goes 56 after the entry, 28 and 14 after the entry reductions,
  // and 7 after the exit one. The 7-wide pool then leaves one pixel of kFeatureCount features.
  const Tensor features = AveragePool(exit_.Apply(out, 1, Padding::Same, Activation::Relu), 7, 2);
  // The two gender logits are softmaxed into probabilities that sum to 1.
  std::vector<float> gender = gender_.Apply(features, 1, Padding::Valid).Copy();
  Softmax(gender);
  return {age_.Apply(features, 1, Padding::Valid).values.at(0), gender[0], gender[1]};
}

AgeGender AgeGenderNet::Read(const RgbImage& face) const {
  const std::vector<float> outputs = Forward(face);
  // Returns the age and the first gender probability; the second is dropped.
  return {outputs[0], outputs[1]};
}

}  // namespace vantorel::service
