/*
 * Picks the largest face of a description.
 */
#include "service/recognition/FaceRecognizer.h"

namespace vantorel::service {

FaceDescription LargestOf(FacesDescription faces) {
  // With no face, the default description carries only the status and face count copied below.
  FaceDescription largest;
  if (!faces.faces.empty()) largest = std::move(faces.faces.front());
  largest.status = faces.status;
  largest.faceCount = faces.faceCount;
  return largest;
}

FaceDescription FaceRecognizer::Describe(const Bytes& picture, QualityControl quality) const {
  return LargestOf(DescribeFaces(picture, quality, 1));
}

}  // namespace vantorel::service
