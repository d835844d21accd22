#pragma once
// What the face service needs from face recognition: a picture in, its
// faces' descriptors and places out, and a score for two descriptors.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "service/recognition/FaceAttributes.h"

#include "base/PictureDecoder.h"
#include "base/Text.h"

namespace vantorel::service {

using Descriptor = std::vector<float>;

struct FaceLocation {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  int rotation = 0;  // degrees, clockwise
};

// The request's quality_control: how sharp a face must be to be accepted.
enum class QualityControl { None, Low, Normal, High };

enum class FaceStatus { Found, Undecodable, NoFace, TooBlurred };

struct FaceDescription {
  FaceStatus status = FaceStatus::Undecodable;
  Descriptor descriptor;  // set when status is Found
  FaceLocation location;  // set when status is Found
  RgbImage face;          // the face cut out upright, as the descriptor saw it; set when Found
  int faceCount = 0;      // faces found in the picture, the described (largest) one among them
};

// The largest faces of a picture, largest first.
struct FacesDescription {
  FaceStatus status = FaceStatus::Undecodable;  // Found when `faces` holds one or more
  std::vector<FaceDescription> faces;           // each Found; a face too blurred is left out
  int faceCount = 0;                            // faces found in the picture
};

// What a reading adds to each face beyond its place, pose and quality.
struct ReadingFields {
  bool ageGender = false;
  bool emotion = false;  // the emotion and the expression
};

struct FaceQuality {
  double blur = 0;          // 0 sharp to 1 blurred
  double illumination = 0;  // the face's mean grey level, 0 to 255
  bool complete = true;     // the face box lies inside the picture, clear of its edges
};

// A face read: where it is, how it is held, and what was asked of it.
struct FaceReading {
  FaceLocation location;
  double probability = 0;  // how sure the detector is, 0 to 1
  Landmarks landmarks;     // in picture coordinates
  FaceAngle angle;
  FaceQuality quality;
  std::optional<AgeGender> ageGender;
  std::optional<EmotionProbabilities> emotions;
  std::optional<ExpressionReading> expression;  // with the emotions
};

// The largest faces of a picture read, largest first.
struct FacesReading {
  FaceStatus status = FaceStatus::Undecodable;  // Found or NoFace when decoded
  std::vector<FaceReading> faces;
};

class FaceRecognizer {
 public:
  virtual ~FaceRecognizer() = default;
  // The `maxFaces` largest faces of the picture; TooBlurred when each of
  // them is. Safe to call from several threads at once.
  virtual FacesDescription DescribeFaces(const Bytes& picture, QualityControl quality, int maxFaces) const = 0;
  // The `maxFaces` largest faces of the picture read, without describing
  // them. Safe to call from several threads at once.
  virtual FacesReading ReadFaces(const Bytes& picture, int maxFaces, ReadingFields fields) const = 0;
  // The largest face alone.
  FaceDescription Describe(const Bytes& picture, QualityControl quality) const;
  virtual double Distance(const Descriptor& a, const Descriptor& b) const = 0;
  // How many numbers a descriptor holds.
  virtual std::size_t DescriptorSize() const = 0;
  // 0 to 100, falling as the distance grows.
  virtual double Score(double distance) const = 0;
  // Two descriptors closer than this are the same face registered again.
  virtual double SameFaceDistance() const = 0;
};

// The largest face of `faces`, or their status with no face.
FaceDescription LargestOf(FacesDescription faces);

// The recognizer the service runs with; `modelDir` holds its weights.
std::unique_ptr<FaceRecognizer> CreateFaceRecognizer(const std::string& modelDir);

}  // namespace vantorel::service
