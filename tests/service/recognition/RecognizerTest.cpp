// The whole recognizer through the service's interface, on faces cut out of
// the sample photos and on altered copies of them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "SampleFaces.h"
#include "service/recognition/DescriptorSearch.h"
#include "service/recognition/NeuralFaceRecognizer.h"

namespace vantorel::service {
namespace {

using testing::Convert;
using testing::SampleFace;

// Scores from this value up count as one person. The score test below puts a distance of 0.502 at
// this score.
constexpr double kMatchScore = 80;  // the client's threshold

// The second face of sample1 and the first of sample3 look like one woman
// photographed twice (their originals score 84): not counted as strangers.
bool MayBeOnePerson(const std::string& a, const std::string& b) {
  // True only when both names are in the set. So sample1-face1 against sample3-face0 is excused,
  // but against any other face it is not.
  const std::set<std::string> lookalikes = {"sample1-face1", "sample3-face0"};
  return lookalikes.count(a) && lookalikes.count(b);
}

// name goes into the copy's file name and the trace; arguments go to convert between the input and
// output files.
struct Alteration {
  const char* name;
  const char* arguments;
};
// Applied to every registered face: with two faces from each of six photos, that makes 48 copies.
constexpr Alteration kAlterations[] = {
    {"shrunk", "-resize 50% -quality 30"},
    {"darkened", "-modulate 60 -blur 0x1.5"},
    {"rotated", "-rotate 12"},
    {"mirrored", "-flop"},
};

// Faces are cut out and registered once per test program, and only as many
// as a test needs: the suite runs in one process, and one of its tests alone
// registers no more than it uses.
class RecognizerTest : public ::testing::Test {
 protected:
  // A cut-out face with its description at Normal quality control.
  struct Registered {
    SampleFace face;
    FaceDescription description;
  };

  static void SetUpTestSuite() {
    folder_ = std::make_unique<testing::TemporaryFolder>();
    recognizer_ = std::make_unique<NeuralFaceRecognizer>(VANTOREL_FACE_MODEL_DIR);
  }
  // Descriptions and the recognizer go first; the folder, with every cut-out and copy in it, is
  // removed last.
  static void TearDownTestSuite() {
    registered_.clear();
    recognizer_.reset();
    folder_.reset();
  }

  // Without weights, each fixture test fails here before it uses the recognizer.
  void SetUp() override {
    ASSERT_TRUE(recognizer_->Loaded()) << "weights missing in " << VANTOREL_FACE_MODEL_DIR;
  }

  // The first two faces of each of the sample photos `photos`.
  static const std::vector<Registered>& RegisterFaces(const std::vector<int>& photos) {
    // Cached by the exact list, so {1} and {1,...,6} are separate entries and sample1 is cut and
    // described again when both are used. References stay valid because std::map entries do not
    // move.
    const auto known = registered_.find(photos);
    if (known != registered_.end()) return known->second;
    // The entry exists before it is filled. When no detector loads, an empty list is cached and
    // returned from then on.
    std::vector<Registered>& registered = registered_[photos];
    const auto detector = FaceDetector::Load(VANTOREL_FACE_MODEL_DIR);
    if (!detector) return registered;
    // Up to two faces per photo, in the detector's order.
    for (const SampleFace& face : testing::CutOutSampleFaces(*detector, folder_->Path(), photos, 2))
      registered.push_back({face, DescribeFile(face.file, QualityControl::Normal)});
    return registered;
  }

  static const std::vector<Registered>& AllFaces() { return RegisterFaces({1, 2, 3, 4, 5, 6}); }

  static Registered OneFace() {
    const std::vector<Registered>& faces = RegisterFaces({1});
    // The first face of sample1, or a default-built Registered when none was cut.
    return faces.empty() ? Registered{} : faces.front();
  }

  // A file that cannot be read is described as empty bytes.
  static FaceDescription DescribeFile(const std::string& file, QualityControl quality) {
    return recognizer_->Describe(ReadWholeFileBytes(file).value_or(Bytes()), quality);
  }

  static std::string Altered(const SampleFace& face, const std::string& name, const std::string& arguments) {
    // Named <face>-<alteration>.jpg in the folder, for example sample1-face0-rotated.jpg. The same
    // name again overwrites the file.
    const std::string file = folder_->Path() + "/" + face.name + "-" + name + ".jpg";
    return Convert(face.file + " " + arguments + " " + file) ? file : "";
  }

  static inline std::unique_ptr<testing::TemporaryFolder> folder_;
  static inline std::unique_ptr<NeuralFaceRecognizer> recognizer_;
  // Keyed by the list of photo numbers given to RegisterFaces.
  static inline std::map<std::vector<int>, std::vector<Registered>> registered_;
};

TEST_F(RecognizerTest, RegisteredFacesAreFoundWhereTheyAre) {
  const std::vector<Registered>& registered = AllFaces();
  ASSERT_GE(registered.size(), 10u) << "sample photos missing in " << VANTOREL_FACE_SAMPLES_DIR;
  for (const Registered& entry : registered) {
    SCOPED_TRACE(entry.face.name);
    ASSERT_EQ(entry.description.status, FaceStatus::Found);
    EXPECT_EQ(entry.description.descriptor.size(), 128u);
    // The cut-out has a quarter of the face's size around the face.
    const auto picture = DecodePicture(ReadWholeFileBytes(entry.face.file).value_or(Bytes()));
    ASSERT_TRUE(picture);
    const FaceLocation& at = entry.description.location;
    // A cut-out spans 1.5 times the face box, with a quarter on each side, so the box sits in the
    // middle at about 0.67 of the width. Clipping at a photo's edge shifts it, hence the 12%
    // margin and the 0.4 floor.
    EXPECT_NEAR(at.left + at.width / 2, picture->width / 2.0, picture->width * 0.12);
    EXPECT_NEAR(at.top + at.height / 2, picture->height / 2.0, picture->height * 0.12);
    EXPECT_GT(at.width, picture->width * 0.4);
    EXPECT_LE(at.left + at.width, picture->width);
    EXPECT_LE(at.top + at.height, picture->height);
  }
}

// The largest face is described, and the others are counted, so that a
// registration can say it took one of several.
TEST_F(RecognizerTest, AGroupPhotoIsDescribedByItsLargestFaceAndCountsTheOthers) {
  // The whole sample1 photo, not a cut-out; None turns off the quality checks.
  const FaceDescription group =
      DescribeFile(std::string(VANTOREL_FACE_SAMPLES_DIR) + "/sample1.jpg", QualityControl::None);
  ASSERT_EQ(group.status, FaceStatus::Found);
  EXPECT_GE(group.faceCount, 2);
  const Registered one = OneFace();
  ASSERT_EQ(one.description.status, FaceStatus::Found);
  EXPECT_GE(one.description.faceCount, 1);
  // A one-face cut-out must count fewer faces than the group photo it comes from.
  EXPECT_LT(one.description.faceCount, group.faceCount);
}

TEST_F(RecognizerTest, AlteredCopiesMatchOnlyTheirOwnPerson) {
  const std::vector<Registered>& registered = AllFaces();
  ASSERT_GE(registered.size(), 10u) << "sample photos missing in " << VANTOREL_FACE_SAMPLES_DIR;
  // Descriptors go back to back in registered order, so a BestMatches index is a position in
  // registered.
  std::vector<float> stored;
  for (const Registered& entry : registered)
    stored.insert(stored.end(), entry.description.descriptor.begin(), entry.description.descriptor.end());

  for (std::size_t own = 0; own < registered.size(); ++own)
    for (const Alteration& alteration : kAlterations) {
      const SampleFace& face = registered[own].face;
      SCOPED_TRACE(face.name + " " + alteration.name);
      const std::string file = Altered(face, alteration.name, alteration.arguments);
      ASSERT_FALSE(file.empty());
      // Copies are described at Low quality control, the level the real-photo tests use.
      const FaceDescription copy = DescribeFile(file, QualityControl::Low);
      ASSERT_EQ(copy.status, FaceStatus::Found);
      for (std::size_t other = 0; other < registered.size(); ++other) {
        const double score =
            recognizer_->Score(recognizer_->Distance(copy.descriptor, registered[other].description.descriptor));
        // The copy must reach the threshold with its own original and stay under it with every
        // other face, except for the lookalike pair.
        if (other == own) {
          EXPECT_GE(score, kMatchScore);
        } else if (!MayBeOnePerson(face.name, registered[other].face.name)) {
          EXPECT_LT(score, kMatchScore) << "confused with " << registered[other].face.name;
        }
      }
      const auto best = BestMatches(copy.descriptor, stored, 1);
      ASSERT_EQ(best.size(), 1u);
      // The single best match among all stored descriptors must be the copy's own face.
      EXPECT_EQ(best[0].index, own);
    }
}

TEST_F(RecognizerTest, RotationIsReportedClockwise) {
  const Registered entry = OneFace();
  ASSERT_EQ(entry.description.status, FaceStatus::Found);
  const FaceDescription rotated = DescribeFile(Altered(entry.face, "turned", "-rotate 12"), QualityControl::None);
  ASSERT_EQ(rotated.status, FaceStatus::Found);
  // ImageMagick turns positive angles clockwise, so the reported rotation must grow by 8 to 16
  // degrees.
  EXPECT_NEAR(rotated.location.rotation - entry.description.location.rotation, 12, 4);
}

TEST_F(RecognizerTest, SameFaceAgainIsWithinSameFaceDistance) {
  // Needs two faces of sample1; the second one serves as another person.
  const std::vector<Registered> registered = RegisterFaces({1});
  ASSERT_GE(registered.size(), 2u);
  const Registered& entry = registered.front();
  // The same file described again, and then a re-encoding at JPEG quality 90, must each stay under
  // SameFaceDistance.
  const FaceDescription again = DescribeFile(entry.face.file, QualityControl::Normal);
  ASSERT_EQ(again.status, FaceStatus::Found);
  EXPECT_LT(recognizer_->Distance(again.descriptor, entry.description.descriptor), recognizer_->SameFaceDistance());
  const FaceDescription reencoded = DescribeFile(Altered(entry.face, "reencoded", "-quality 90"), QualityControl::Normal);
  ASSERT_EQ(reencoded.status, FaceStatus::Found);
  EXPECT_LT(recognizer_->Distance(reencoded.descriptor, entry.description.descriptor),
            recognizer_->SameFaceDistance());
  // Another person is not taken for the face registered again.
  EXPECT_GT(recognizer_->Distance(registered[1].description.descriptor, entry.description.descriptor),
            recognizer_->SameFaceDistance());
}

TEST_F(RecognizerTest, DescribesFromSeveralThreadsAtOnce) {
  const Registered entry = OneFace();
  ASSERT_EQ(entry.description.status, FaceStatus::Found);
  const Bytes picture = ReadWholeFileBytes(entry.face.file).value_or(Bytes());
  // Sized before the threads start, so each thread writes only its own element. The jthreads join
  // when the block ends, before the checks.
  std::vector<FaceDescription> results(3);
  {
    std::vector<std::jthread> threads;
    for (FaceDescription& result : results)
      threads.emplace_back([&] { result = recognizer_->Describe(picture, QualityControl::Normal); });
  }
  // Each result must equal the registered descriptor exactly, since the same bytes are described
  // at the same quality.
  for (const FaceDescription& result : results) EXPECT_EQ(result.descriptor, entry.description.descriptor);
}

TEST_F(RecognizerTest, HeavilyBlurredFaceIsTooBlurredUnlessQualityIsNone) {
  // A Gaussian blur with sigma 6: Normal quality control rejects it, while None still finds the
  // face.
  const std::string blurred = Altered(OneFace().face, "blurred", "-blur 0x6");
  EXPECT_EQ(DescribeFile(blurred, QualityControl::Normal).status, FaceStatus::TooBlurred);
  EXPECT_EQ(DescribeFile(blurred, QualityControl::None).status, FaceStatus::Found);
}

TEST_F(RecognizerTest, PicturesWithoutAFaceOrUnreadableGiveNoDescriptor) {
  const std::string gradient = folder_->Path() + "/gradient.png";
  // An 800 by 600 colour gradient with no face. The nine bytes of text below are not a picture at
  // all.
  ASSERT_TRUE(Convert("-size 800x600 gradient:navy-orange " + gradient));
  const FaceDescription none = DescribeFile(gradient, QualityControl::None);
  EXPECT_EQ(none.status, FaceStatus::NoFace);
  EXPECT_TRUE(none.descriptor.empty());
  EXPECT_EQ(recognizer_->Describe(Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}, QualityControl::None).status,
            FaceStatus::Undecodable);
}

TEST(NeuralFaceRecognizerTest, WithoutWeightsItReportsNotLoadedAndFindsNoFace) {
  // A folder with no weights: not loaded, and a plain grey 64 by 64 image gives NoFace rather than
  // failing.
  const NeuralFaceRecognizer recognizer("/nonexistent");
  EXPECT_FALSE(recognizer.Loaded());
  const RgbImage gray{64, 64, std::vector<std::uint8_t>(64 * 64 * 3, 128)};
  EXPECT_EQ(recognizer.DescribeImage(gray, QualityControl::None).status, FaceStatus::NoFace);
}

TEST(NeuralFaceRecognizerTest, ScoreFallsFromHundredToZeroAsDistanceGrows) {
  const NeuralFaceRecognizer recognizer("/nonexistent");
  // Score maps 0 to 100 and 0.502 to 80, and gives 0 far out and for NaN. Up to 1.5 it falls
  // strictly in steps of 0.01 while it is above 0.
  EXPECT_EQ(recognizer.Score(0), 100);
  EXPECT_NEAR(recognizer.Score(0.502), 80, 1e-9);
  EXPECT_EQ(recognizer.Score(5), 0);
  EXPECT_EQ(recognizer.Score(std::nan("")), 0);
  for (double distance = 0; distance < 1.5; distance += 0.01) {
    const double score = recognizer.Score(distance);
    EXPECT_GE(score, 0);
    if (score > 0) {
      EXPECT_GT(score, recognizer.Score(distance + 0.01)) << distance;
    }
  }
}

}  // namespace
}  // namespace vantorel::service
