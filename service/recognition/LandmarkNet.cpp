/*
 * Loads the 68-point landmark net and runs it: a face square is resampled upright, passed through
 * the feature net and a 1x1 dense layer, and the output pairs are placed back on the picture.
 */
#include "LandmarkNet.h"

namespace vantorel::service {

std::optional<LandmarkNet> LandmarkNet::Load(const std::string& modelDir) {
  return LoadNet(modelDir, "face_landmark_68_model", [](WeightReader& reader) {
    LandmarkNet net;
    net.features_ = FaceFeatureNet::Take(reader);
    net.fullyConnected_ = reader.TakeDense("fc", FaceFeatureNet::kFeatureCount, 2 * kLandmarkCount);
    return net;
  });
}

std::vector<float> LandmarkNet::Forward(const RgbImage& face) const {
  return fullyConnected_.Apply(features_.Features(face), 1, Padding::Valid).Copy();
}

Landmarks LandmarkNet::Locate(const RgbImage& picture, const Square& square) const {
  const std::vector<float> outputs = Forward(SampleSquare(picture, square, kInputSize));
  Landmarks landmarks;
  // Pair i is a pair of fractions of the square's sides; Place maps it into picture coordinates,
  // the square's turn included.
  for (int i = 0; i < kLandmarkCount; ++i) square.Place(outputs[2 * i], outputs[2 * i + 1], landmarks[i].x, landmarks[i].y);
  return landmarks;
}

}  // namespace vantorel::service
