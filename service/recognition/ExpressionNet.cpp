/*
 * Reads a face's emotions: the shared feature extractor's 256 features go through one dense layer
 * to seven outputs, which a softmax turns into probabilities; Read copies them into a fixed array.
 */
#include "ExpressionNet.h"

namespace vantorel::service {

std::optional<ExpressionNet> ExpressionNet::Load(const std::string& modelDir) {
  return LoadNet(modelDir, "face_expression_model", [](WeightReader& reader) {
    ExpressionNet net;
    net.features_ = FaceFeatureNet::Take(reader);
    // One output per emotion, in the order of the Emotion enum.
    net.fullyConnected_ = reader.TakeDense("fc", FaceFeatureNet::kFeatureCount, kEmotionCount);
    return net;
  });
}

std::vector<float> ExpressionNet::Forward(const RgbImage& face) const {
  std::vector<float> outputs = fullyConnected_.Apply(features_.Features(face), 1, Padding::Valid).Copy();
  Softmax(outputs);
  return outputs;
}

EmotionProbabilities ExpressionNet::Read(const RgbImage& face) const {
  const std::vector<float> outputs = Forward(face);
  EmotionProbabilities probabilities{};
  for (int i = 0; i < kEmotionCount; ++i) probabilities[i] = outputs[i];
  return probabilities;
}

}  // namespace vantorel::service
