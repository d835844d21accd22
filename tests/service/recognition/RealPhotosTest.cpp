// Recognition on real photos of known people taken on different days, with
// other cameras, light, make-up and ages: the labelled pairs that come with
// them must be told apart at the client's threshold.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "SampleFaces.h"
#include "service/recognition/NeuralFaceRecognizer.h"
#include "tests/service/recognition/PictureVersions.h"
#include "tests/support/LabelledPairs.h"

namespace vantorel::service {
namespace {

constexpr double kMatchScore = 80;  // the client's threshold
const std::filesystem::path kPhotos = VANTOREL_SHARED_FACES_DIR;

class RealPhotosTest : public ::testing::Test {
 protected:
  // Every photo is described once per test program, as the window sends it.
  static void SetUpTestSuite() {
    recognizer_ = std::make_unique<NeuralFaceRecognizer>(VANTOREL_FACE_MODEL_DIR);
    tables_ = test::ReadPairTables(kPhotos);
    for (const auto& [file, person] : test::PeopleOfTables(tables_))
      photos_[file] = recognizer_->Describe(ReadWholeFileBytes(kPhotos / file).value_or(Bytes()), QualityControl::Low);
  }
  static void TearDownTestSuite() {
    recognizer_.reset();
    photos_.clear();
    tables_.clear();
  }

  void SetUp() override {
    ASSERT_TRUE(recognizer_->Loaded()) << "weights missing in " << VANTOREL_FACE_MODEL_DIR;
    ASSERT_FALSE(tables_.empty()) << "no tables of labelled pairs in " << kPhotos
                                  << " (set VANTOREL_SHARED_FACES_DIR)";
  }

  static double ScoreOf(const test::LabelledPair& pair) {
    return recognizer_->Score(recognizer_->Distance(photos_[pair.a].descriptor, photos_[pair.b].descriptor));
  }

  static inline std::unique_ptr<NeuralFaceRecognizer> recognizer_;
  static inline std::vector<test::PairTable> tables_;
  static inline std::map<std::string, FaceDescription> photos_;
};

TEST_F(RealPhotosTest, SamePersonPairsReachTheThresholdAndStrangersNever) {
  for (const auto& [file, description] : photos_) ASSERT_EQ(description.status, FaceStatus::Found) << file;
  for (const test::PairTable& table : tables_) {
    SCOPED_TRACE(table.name);
    int same = 0, sameMatched = 0;
    for (const test::LabelledPair& pair : table.pairs) {
      const double score = ScoreOf(pair);
      if (pair.same) {
        ++same;
        if (score >= kMatchScore) ++sameMatched;
      } else {
        EXPECT_LT(score, kMatchScore) << pair.a << " and " << pair.b << " are different people";
      }
    }
    ASSERT_GT(same, 0);
    EXPECT_GE(sameMatched, 0.95 * same) << sameMatched << " of " << same << " same-person pairs reach 80";
  }
}

// Each photo's face cut out tightly, forehead and chin beyond the edges, as
// ID photos are cut, and made as small as such pictures are; some greyed.
TEST_F(RealPhotosTest, TightlyCutFacesAreFoundAndMatchTheirPhoto) {
  struct Cut {
    double share;  // of the face box's side
    bool grey;
  };
  for (const Cut cut : {Cut{0.8, false}, Cut{0.8, true}, Cut{0.7, true}}) {
    SCOPED_TRACE(::testing::Message() << "cut at " << cut.share << (cut.grey ? ", grey" : ""));
    int cuts = 0, matched = 0;
    std::string missed;
    for (const auto& [file, description] : photos_) {
      if (description.status != FaceStatus::Found) continue;
      const auto photo = DecodePicture(ReadWholeFileBytes(kPhotos / file).value_or(Bytes()));
      ASSERT_TRUE(photo) << file;
      RgbImage crop = test::CutAround(*photo, description.location, cut.share, 150);
      if (cut.grey) crop = test::Greyed(std::move(crop));
      ++cuts;
      const FaceDescription face = recognizer_->DescribeImage(crop, QualityControl::Low);
      if (face.status != FaceStatus::Found) {
        missed += " " + file;
        continue;
      }
      if (recognizer_->Score(recognizer_->Distance(face.descriptor, description.descriptor)) >= kMatchScore) ++matched;
    }
    ASSERT_GT(cuts, 50);
    EXPECT_EQ(missed, "") << "no face found in the cuts of these photos";
    EXPECT_GE(matched, 0.95 * cuts);
  }
}

}  // namespace
}  // namespace vantorel::service
