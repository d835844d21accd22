#pragma once
// The age and gender net: a small Xception-style net over a 112 x 112 face
// with two heads, the age in years and how likely the face is a man's.
#include <optional>
#include <string>
#include <vector>

#include "FaceAttributes.h"
#include "NetLayers.h"

namespace vantorel::service {

class AgeGenderNet {
 public:
  static constexpr int kInputSize = 112;

  static std::optional<AgeGenderNet> Load(const std::string& modelDir);

  // Age, then the male and female probabilities, for a kInputSize square face.
  std::vector<float> Forward(const RgbImage& face) const;

  // The same for a kInputSize square face, read.
  AgeGender Read(const RgbImage& face) const;

 private:
  // Two separable convolutions, pooled to half the size and added to a
  // strided 1x1 convolution of the block's input.
  struct ReductionBlock {
    SeparableConvolution first;
    SeparableConvolution second;
    Convolution expansion;
  };
  // Three separable convolutions added to the block's input.
  struct MainBlock {
    std::vector<SeparableConvolution> convolutions;
  };

  static ReductionBlock TakeReduction(WeightReader& reader, const std::string& prefix, int in, int out);
  static Tensor ApplyReduction(const Tensor& input, const ReductionBlock& block, bool activateInput);
  static Tensor ApplyMain(const Tensor& input, const MainBlock& block);

  Convolution entry_;
  std::vector<ReductionBlock> entryReductions_;
  std::vector<MainBlock> middle_;
  ReductionBlock exitReduction_;
  SeparableConvolution exit_;
  Convolution age_;
  Convolution gender_;
};

}  // namespace vantorel::service
