#include "NeuralFaceRecognizer.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "DescriptorSearch.h"
#include "FaceAligner.h"
#include "ImageSampling.h"
#include "Sharpness.h"

namespace vantorel::service {
namespace {

// Least sharpness (see FaceSharpness) a face needs at each quality level.
// Measured on the sample faces (about 250 px wide): sharp photos 0.147 to
// 0.596; darkened with a slight blur (sigma 1.5 px) 0.113 to 0.257; blurred
// with sigma 4 px 0.068 to 0.152, with sigma 6 px 0.076 to 0.112.
double MinSharpness(QualityControl quality) {
  switch (quality) {
    case QualityControl::None: return 0;
    case QualityControl::Low: return 0.05;
    case QualityControl::Normal: return 0.12;
    case QualityControl::High: return 0.16;
  }
  return 0;
}

FacesDescription NoFaces(FaceStatus status) {
  FacesDescription description;
  description.status = status;
  return description;
}

// Largest first; faces of one size in the detector's order, best first.
void SortLargestFirst(std::vector<FaceBox>& faces) {
  std::stable_sort(faces.begin(), faces.end(), [](const FaceBox& a, const FaceBox& b) {
    return a.width * a.height > b.width * b.height;
  });
}

// Boxes of the two detectors overlapping this much are the same face.
constexpr double kSameFaceOverlap = 0.3;

// Two boxes of one face: much overlap, or one's centre inside the other.
// Faces of a group photo overlap a little at most.
bool OfOneFace(const FaceBox& known, const FaceBox& box, double overlapLimit) {
  const double centreX = box.left + box.width / 2, centreY = box.top + box.height / 2;
  return IntersectionOverUnion(known, box) > overlapLimit ||
         (centreX > known.left && centreX < known.left + known.width && centreY > known.top &&
          centreY < known.top + known.height);
}

// The first detector's boxes, one per face (the largest, as a search of the
// largest face takes), and the second detector's that none of them covers:
// recognition was calibrated on the first detector's boxes.
std::vector<FaceBox> OneBoxPerFace(std::vector<FaceBox> first, const std::vector<FaceBox>& second) {
  SortLargestFirst(first);
  std::vector<FaceBox> kept;
  const auto isNew = [&](const FaceBox& box, std::size_t known) {
    return std::none_of(kept.begin(), kept.begin() + known,
                        [&](const FaceBox& k) { return OfOneFace(k, box, kSameFaceOverlap); });
  };
  for (const FaceBox& box : first)
    if (isNew(box, kept.size())) kept.push_back(box);
  const std::size_t fromFirst = kept.size();
  for (const FaceBox& box : second)
    if (isNew(box, fromFirst)) kept.push_back(box);
  return kept;
}

// A square of `side` centred on the landmarks and turned with the line
// between the eyes.
Square UprightSquare(const Landmarks& landmarks, double side) {
  const Point centre = MeanOf(landmarks, 0, kLandmarkCount);
  return {centre.x, centre.y, side, EyeLineAngle(landmarks)};
}

// Sharpness to blur: sharp photos (0.15 and more) 0, a face blurred with a
// sigma of 4 pixels (about 0.07 to 0.15) about a half, no detail 1.
double Blur(double sharpness) { return std::clamp(1 - sharpness / 0.15, 0.0, 1.0); }

FaceLocation ClippedLocation(const FaceBox& box, const RgbImage& picture, int rotation) {
  const double left = std::clamp(box.left, 0.0, static_cast<double>(picture.width));
  const double top = std::clamp(box.top, 0.0, static_cast<double>(picture.height));
  const double right = std::clamp(box.left + box.width, left, static_cast<double>(picture.width));
  const double bottom = std::clamp(box.top + box.height, top, static_cast<double>(picture.height));
  return {left, top, right - left, bottom - top, rotation};
}

}  // namespace

NeuralFaceRecognizer::NeuralFaceRecognizer(const std::string& modelDir) {
  auto detector = FaceDetector::Load(modelDir);
  auto landmarks = LandmarkNet::Load(modelDir);
  auto descriptor = DescriptorNet::Load(modelDir);
  auto expression = ExpressionNet::Load(modelDir);
  auto ageGender = AgeGenderNet::Load(modelDir);
  auto ssd = SsdDetector::Load(modelDir);
  if (detector && landmarks && descriptor && expression && ageGender && ssd)
    nets_ = Nets{std::move(*detector), std::move(*landmarks), std::move(*descriptor), std::move(*expression),
                 std::move(*ageGender), std::move(*ssd)};
}

Point NeuralFaceRecognizer::Framing::InPicture(const Point& looked) const {
  return {(looked.x - border) * factor, (looked.y - border) * factor};
}

FaceBox NeuralFaceRecognizer::Framing::InPicture(const FaceBox& looked) const {
  return {(looked.left - border) * factor, (looked.top - border) * factor, looked.width * factor,
          looked.height * factor, looked.score};
}

FacesDescription NeuralFaceRecognizer::DescribeFaces(const Bytes& picture, QualityControl quality,
                                                     int maxFaces) const {
  const auto decoded = DecodePicture(picture);
  if (!decoded) return NoFaces(FaceStatus::Undecodable);
  return DescribeImageFaces(*decoded, quality, maxFaces);
}

FaceDescription NeuralFaceRecognizer::DescribeImage(const RgbImage& picture, QualityControl quality) const {
  return LargestOf(DescribeImageFaces(picture, quality, 1));
}

FacesDescription NeuralFaceRecognizer::DescribeImageFaces(const RgbImage& picture, QualityControl quality,
                                                          int maxFaces) const {
  if (!nets_) return NoFaces(FaceStatus::NoFace);
  const FoundFaces found = FindFaces(picture, maxFaces > 1);
  if (found.boxes.empty()) return NoFaces(FaceStatus::NoFace);
  FacesDescription description = NoFaces(FaceStatus::TooBlurred);
  description.faceCount = static_cast<int>(found.boxes.size());
  for (std::size_t i = 0; i < found.boxes.size() && i < static_cast<std::size_t>(maxFaces); ++i) {
    FaceDescription face = DescribeFace(found.Looked(picture), found.boxes[i], quality);
    if (face.status != FaceStatus::Found) continue;
    face.location = ClippedLocation(found.framing.InPicture(found.boxes[i]), picture, face.location.rotation);
    description.faces.push_back(std::move(face));
  }
  if (!description.faces.empty()) description.status = FaceStatus::Found;
  return description;
}

FacesReading NeuralFaceRecognizer::ReadFaces(const Bytes& picture, int maxFaces, ReadingFields fields) const {
  const auto decoded = DecodePicture(picture);
  if (!decoded) return FacesReading{};
  return ReadImageFaces(*decoded, maxFaces, fields);
}

FacesReading NeuralFaceRecognizer::ReadImageFaces(const RgbImage& picture, int maxFaces, ReadingFields fields) const {
  FacesReading reading;
  reading.status = FaceStatus::NoFace;
  if (!nets_) return reading;
  const FoundFaces found = FindFaces(picture, maxFaces > 1);
  for (std::size_t i = 0; i < found.boxes.size() && i < static_cast<std::size_t>(maxFaces); ++i)
    reading.faces.push_back(ReadFace(found.Looked(picture), found.boxes[i], picture, found.framing, fields));
  if (!reading.faces.empty()) reading.status = FaceStatus::Found;
  return reading;
}

// The tiny detector finds the faces a single-face search needs, quickly;
// looking for every face, the SSD detector adds those it misses, turned and
// cut ones among them, at about twice its cost.
NeuralFaceRecognizer::FoundFaces NeuralFaceRecognizer::FindFaces(const RgbImage& picture, bool everyFace) const {
  // Side by side: parts of each detector leave a core idle.
  std::future<std::vector<FaceBox>> second;
  if (everyFace)
    second = std::async(std::launch::async, [&] { return nets_->ssd.Detect(picture, kSsdMinScore); });
  FoundFaces found;
  found.boxes = nets_->detector.Detect(picture);
  if (everyFace) found.boxes = OneBoxPerFace(std::move(found.boxes), second.get());
  for (const int percent : kRetryBorderPercents) {
    if (!found.boxes.empty()) break;
    found = FindFacesWithBorder(picture, percent);
  }
  SortLargestFirst(found.boxes);
  return found;
}

// A face that fills the picture, its chin or forehead cut by the edge, is
// often missed: the detector was trained on faces with room around them.
// Look again with the edges continued outwards. Large pictures are looked at
// reduced, so the copy stays small: a face that fills them is large still.
NeuralFaceRecognizer::FoundFaces NeuralFaceRecognizer::FindFacesWithBorder(const RgbImage& picture,
                                                                           int borderPercent) const {
  const int factor = (std::max(picture.width, picture.height) + kRetryLongestSide - 1) / kRetryLongestSide;
  const std::optional<RgbImage> reduced =
      factor > 1 ? std::optional(ShrinkByBlocks(picture, factor)) : std::nullopt;
  const RgbImage& base = reduced ? *reduced : picture;
  const int border = std::max(base.width, base.height) * borderPercent / 100;
  FoundFaces found;
  found.framed = WithBorder(base, border);
  found.framing = Framing{border, factor};
  found.boxes = nets_->detector.Detect(*found.framed);
  return found;
}

NeuralFaceRecognizer::LocatedFace NeuralFaceRecognizer::LocateFace(const RgbImage& picture, const FaceBox& face) const {
  // The landmark net sees a square around the box, and then once more a
  // square of the same size centred on what it found and turned as the eyes
  // are: the detector's boxes sit a little off the face, differently in each
  // copy of a picture, and the net places points worse on tilted faces.
  const double side = std::max(face.width, face.height);
  const Landmarks rough = nets_->landmarks.Locate(
      picture, Square{face.left + face.width / 2, face.top + face.height / 2, side, 0});
  const Landmarks landmarks = nets_->landmarks.Locate(picture, UprightSquare(rough, side));
  return {landmarks, UprightSquare(landmarks, side)};
}

FaceDescription NeuralFaceRecognizer::DescribeFace(const RgbImage& picture, const FaceBox& face,
                                                   QualityControl quality) const {
  const AlignedFace aligned = AlignFace(picture, LocateFace(picture, face).landmarks);
  FaceDescription description;
  description.status = FaceSharpness(aligned.chip) < MinSharpness(quality) ? FaceStatus::TooBlurred : FaceStatus::Found;
  if (description.status != FaceStatus::Found) return description;
  description.descriptor = nets_->descriptor.Describe(aligned.chip);
  description.location.rotation = static_cast<int>(std::lround(aligned.rotationDegrees));
  description.face = aligned.chip;
  return description;
}

FaceReading NeuralFaceRecognizer::ReadFace(const RgbImage& looked, const FaceBox& face, const RgbImage& picture,
                                           const Framing& framing, ReadingFields fields) const {
  const LocatedFace located = LocateFace(looked, face);
  const AlignedFace aligned = AlignFace(looked, located.landmarks);
  FaceReading reading;
  const FaceBox box = framing.InPicture(face);
  reading.location = ClippedLocation(box, picture, static_cast<int>(std::lround(aligned.rotationDegrees)));
  reading.probability = face.score;
  for (int i = 0; i < kLandmarkCount; ++i) reading.landmarks[i] = framing.InPicture(located.landmarks[i]);
  reading.angle = AngleOf(located.landmarks);
  // A box that reaches the edge was cut there: detectors clip their boxes.
  reading.quality = {Blur(FaceSharpness(aligned.chip)), FaceBrightness(aligned.chip),
                     box.left > 0 && box.top > 0 && box.left + box.width < picture.width &&
                         box.top + box.height < picture.height};
  if (!fields.ageGender && !fields.emotion) return reading;
  // Both nets take the same upright face at the same size.
  static_assert(AgeGenderNet::kInputSize == ExpressionNet::kInputSize);
  const RgbImage upright = SampleSquare(looked, located.upright, AgeGenderNet::kInputSize);
  if (fields.ageGender) reading.ageGender = nets_->ageGender.Read(upright);
  if (fields.emotion) {
    reading.emotions = nets_->expression.Read(upright);
    reading.expression = ExpressionOf(*reading.emotions, located.landmarks);
  }
  return reading;
}

double NeuralFaceRecognizer::Distance(const Descriptor& a, const Descriptor& b) const {
  return DescriptorDistance(a, b);
}

// Distance to score, linear between these points, fitted on real photos of
// known people by bench/calibrate_scores (docs/face-recognition.md): a
// typical other photo of the same person scores 90; 80, the client's
// threshold for a match, sits where a normal fit of the closest strangers'
// distances expects 1 false accept in 10,000 pairs; a typical stranger
// scores 20, and the score reaches 0 on the same slope.
double NeuralFaceRecognizer::Score(double distance) const {
  struct Knot {
    double distance;
    double score;
  };
  constexpr Knot kKnots[] = {{0.0, 100}, {0.385, 90}, {0.502, 80}, {0.860, 20}, {0.979, 0}};
  if (std::isnan(distance)) return 0;
  if (distance <= 0) return 100;
  for (std::size_t i = 1; i < std::size(kKnots); ++i)
    if (distance <= kKnots[i].distance) {
      const Knot& from = kKnots[i - 1];
      const Knot& to = kKnots[i];
      return from.score + (to.score - from.score) * (distance - from.distance) / (to.distance - from.distance);
    }
  return 0;
}

// The same picture again, even re-encoded (JPEG quality 90), stays within
// 0.06 of itself on the samples. Copies turned by a few degrees can come as
// close; another photo of the person is normally further away.
double NeuralFaceRecognizer::SameFaceDistance() const { return 0.1; }

}  // namespace vantorel::service
