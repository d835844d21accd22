// Every face of real group photos, counted by looking at them: each face
// found once, none where there is no face. Only the laughing face cut by the
// lower left corner of selfie-many-people.jpg stays unfound.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/FileReading.h"
#include "service/recognition/NeuralFaceRecognizer.h"

namespace vantorel::service {
namespace {

class GroupPhotosTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { recognizer_ = std::make_unique<NeuralFaceRecognizer>(VANTOREL_FACE_MODEL_DIR); }
  static void TearDownTestSuite() { recognizer_.reset(); }
  void SetUp() override { ASSERT_TRUE(recognizer_->Loaded()) << "weights missing in " << VANTOREL_FACE_MODEL_DIR; }

  static std::size_t FacesIn(const std::filesystem::path& photo, int maxFaces) {
    const auto bytes = ReadWholeFileBytes(photo);
    EXPECT_TRUE(bytes) << photo;
    return recognizer_->ReadFaces(bytes.value_or(Bytes()), maxFaces, {}).faces.size();
  }

  static inline std::unique_ptr<NeuralFaceRecognizer> recognizer_;
};

TEST_F(GroupPhotosTest, EveryFaceIsFoundOnce) {
  const std::filesystem::path samples = VANTOREL_FACE_SAMPLES_DIR, shared = VANTOREL_SHARED_FACES_DIR;
  const struct {
    std::filesystem::path photo;
    std::size_t faces;
  } photos[] = {
      {samples / "sample1.jpg", 3}, {samples / "sample2.jpg", 3},  // one of them in profile
      {samples / "sample3.jpg", 3}, {samples / "sample4.jpg", 4}, {samples / "sample5.jpg", 5},
      {samples / "sample6.jpg", 4}, {shared / "couple.jpg", 2},
      {shared / "selfie-many-people.jpg", 6},  // the large face cut by the right edge among them
      {shared / "img29.jpg", 1},               // a close-up the first detector boxes twice, one box in the other
  };
  for (const auto& p : photos) EXPECT_EQ(FacesIn(p.photo, 50), p.faces) << p.photo;
}

TEST_F(GroupPhotosTest, TheLargestFaceAloneIsLookedForWithTheFirstDetectorOnly) {
  // The cut face only the second detector finds is the largest of the
  // photo, yet a look at the largest face alone does not see it.
  const std::filesystem::path selfie = std::filesystem::path(VANTOREL_SHARED_FACES_DIR) / "selfie-many-people.jpg";
  const auto bytes = ReadWholeFileBytes(selfie);
  ASSERT_TRUE(bytes);
  const FacesReading every = recognizer_->ReadFaces(*bytes, 50, {});
  const FacesReading largest = recognizer_->ReadFaces(*bytes, 1, {});
  ASSERT_EQ(largest.faces.size(), 1u);
  ASSERT_FALSE(every.faces.empty());
  EXPECT_GT(every.faces[0].location.height, largest.faces[0].location.height);
}

}  // namespace
}  // namespace vantorel::service
