#pragma once
// Face recognition with neural nets: the faces of a picture are found, the
// 68 landmarks of each located, the face cut out upright, and described by
// 128 numbers; faces of the same person lie close together. Read, a face
// also gives its pose, age, gender and emotion.
#include <optional>
#include <string>
#include <vector>

#include "AgeGenderNet.h"
#include "DescriptorNet.h"
#include "ExpressionNet.h"
#include "FaceDetector.h"
#include "FaceRecognizer.h"
#include "LandmarkNet.h"
#include "SsdDetector.h"

namespace vantorel::service {

class NeuralFaceRecognizer : public FaceRecognizer {
 public:
  // Loads the six nets' weights from `modelDir`; see Loaded().
  explicit NeuralFaceRecognizer(const std::string& modelDir);

  // False when a net's weights were missing or unreadable; every picture then
  // gives NoFace.
  bool Loaded() const { return nets_.has_value(); }

  FacesDescription DescribeFaces(const Bytes& picture, QualityControl quality, int maxFaces) const override;
  FacesDescription DescribeImageFaces(const RgbImage& picture, QualityControl quality, int maxFaces) const;
  FacesReading ReadFaces(const Bytes& picture, int maxFaces, ReadingFields fields) const override;
  FacesReading ReadImageFaces(const RgbImage& picture, int maxFaces, ReadingFields fields) const;
  // The largest face of `picture`.
  FaceDescription DescribeImage(const RgbImage& picture, QualityControl quality) const;
  double Distance(const Descriptor& a, const Descriptor& b) const override;
  std::size_t DescriptorSize() const override { return DescriptorNet::kDescriptorSize; }
  double Score(double distance) const override;
  double SameFaceDistance() const override;

 private:
  // The borders, in percent of the picture's longer side, added in turn
  // around a picture in which no face was found before looking again: the
  // narrower keeps a face near the edge of a larger picture small enough to
  // be seen, the wider gives a face that fills a tight crop room around it.
  static constexpr int kRetryBorderPercents[] = {25, 50};
  // Pictures longer than this are reduced before those looks.
  static constexpr int kRetryLongestSide = 1024;
  // The SSD detector's least score for a face; the default of the package
  // its weights come from.
  static constexpr double kSsdMinScore = 0.5;

  // How the picture the detector looked at lies in the picture given: that
  // reduced `factor` times, with a border of `border` pixels added.
  struct Framing {
    int border = 0;
    int factor = 1;

    Point InPicture(const Point& looked) const;
    FaceBox InPicture(const FaceBox& looked) const;
  };

  // The faces of a picture, largest first, as the detector found them in
  // the picture it looked at: the picture itself, or a framed copy of it.
  struct FoundFaces {
    std::optional<RgbImage> framed;
    Framing framing;
    std::vector<FaceBox> boxes;

    const RgbImage& Looked(const RgbImage& picture) const { return framed ? *framed : picture; }
  };

  // The landmarks of a face, and the square around them turned as the eyes are.
  struct LocatedFace {
    Landmarks landmarks;
    Square upright;
  };

  // With `everyFace`, the second detector's faces are added to the first's.
  FoundFaces FindFaces(const RgbImage& picture, bool everyFace) const;
  // Another look with the picture's edges continued outwards by
  // `borderPercent` of its longer side.
  FoundFaces FindFacesWithBorder(const RgbImage& picture, int borderPercent) const;
  LocatedFace LocateFace(const RgbImage& picture, const FaceBox& face) const;
  // The descriptor of `face`, found in `picture`; its location is the box's.
  FaceDescription DescribeFace(const RgbImage& picture, const FaceBox& face, QualityControl quality) const;
  // `face`, found in `looked`, read; in coordinates of `picture`.
  FaceReading ReadFace(const RgbImage& looked, const FaceBox& face, const RgbImage& picture, const Framing& framing,
                       ReadingFields fields) const;

  struct Nets {
    FaceDetector detector;
    LandmarkNet landmarks;
    DescriptorNet descriptor;
    ExpressionNet expression;
    AgeGenderNet ageGender;
    SsdDetector ssd;
  };
  std::optional<Nets> nets_;
};

}  // namespace vantorel::service
