#pragma once
// A recognizer whose score is 100 minus the distance, so that a test can read
// rankings; it describes nothing.
#include "service/recognition/FaceRecognizer.h"

namespace vantorel::service::testing {

class DistanceScorer : public FaceRecognizer {
 public:
  explicit DistanceScorer(std::size_t descriptorSize) : descriptorSize_(descriptorSize) {}
  FacesDescription DescribeFaces(const Bytes&, QualityControl, int) const override { return {}; }
  FacesReading ReadFaces(const Bytes&, int, ReadingFields) const override { return {}; }
  double Distance(const Descriptor&, const Descriptor&) const override { return 0; }
  std::size_t DescriptorSize() const override { return descriptorSize_; }
  double Score(double distance) const override { return 100 - distance; }
  double SameFaceDistance() const override { return 0; }

 private:
  std::size_t descriptorSize_;
};

}  // namespace vantorel::service::testing
