#pragma once
// Face recognition with neural nets: the faces of a picture are found, the
// 68 landmarks of each located, the face cut out upright, and described by
// 128 numbers; faces of the same person lie close together.
#include <optional>
#include <string>
#include <vector>

#include "DescriptorNet.h"
#include "FaceDetector.h"
#include "FaceRecognizer.h"
#include "LandmarkNet.h"

namespace vantorel::service {

class NeuralFaceRecognizer : public FaceRecognizer {
 public:
  // Loads the three nets' weights from `modelDir`; see Loaded().
  explicit NeuralFaceRecognizer(const std::string& modelDir);

  // False when a net's weights were missing or unreadable; every picture then
  // gives NoFace.
  bool Loaded() const { return nets_.has_value(); }

  FacesDescription DescribeFaces(const Bytes& picture, QualityControl quality, int maxFaces) const override;
  FacesDescription DescribeImageFaces(const RgbImage& picture, QualityControl quality, int maxFaces) const;
  // The largest face of `picture`.
  FaceDescription DescribeImage(const RgbImage& picture, QualityControl quality) const;
  double Distance(const Descriptor& a, const Descriptor& b) const override;
  std::size_t DescriptorSize() const override { return DescriptorNet::kDescriptorSize; }
  double Score(double distance) const override;
  double SameFaceDistance() const override;

 private:
  // The border, in percent of the picture's longer side, added around a
  // picture in which no face was found before looking again.
  static constexpr int kRetryBorderPercent = 25;
  // Pictures longer than this are reduced before that second look.
  static constexpr int kRetryLongestSide = 1024;

  // How the picture the detector looked at lies in the picture given: that
  // reduced `factor` times, with a border of `border` pixels added.
  struct Framing {
    int border = 0;
    int factor = 1;
  };

  FacesDescription DescribeWithBorder(const RgbImage& picture, QualityControl quality, int maxFaces) const;
  // The `maxFaces` largest of `faces`, found in `looked`, which is `picture`
  // as `framing` says.
  FacesDescription DescribeLargest(const RgbImage& looked, std::vector<FaceBox> faces, const RgbImage& picture,
                                   Framing framing, QualityControl quality, int maxFaces) const;
  // The descriptor of `face`, found in `picture`; its location is the box's.
  FaceDescription DescribeFace(const RgbImage& picture, const FaceBox& face, QualityControl quality) const;

  struct Nets {
    FaceDetector detector;
    LandmarkNet landmarks;
    DescriptorNet descriptor;
  };
  std::optional<Nets> nets_;
};

}  // namespace vantorel::service
