// Each net's forward pass against the outputs of the package's own
// JavaScript on tfjs for the same pictures.
#include <gtest/gtest.h>

#include "NetReference.h"
#include "service/recognition/AgeGenderNet.h"
#include "service/recognition/DescriptorNet.h"
#include "service/recognition/ExpressionNet.h"
#include "service/recognition/FaceDetector.h"
#include "service/recognition/LandmarkNet.h"
#include "service/recognition/SsdDetector.h"

namespace vantorel::service {
namespace {

using testing::PatternPicture;
using testing::ReadReference;

// Absolute difference allowed for each output value.
constexpr float kTolerance = 1e-4f;

// An empty reference fails at once, so a reference read as nothing cannot pass by comparing zero
// values; the size check then keeps the loop inside both vectors.
void ExpectMatches(const std::vector<float>& actual, const std::string& referenceName, float tolerance = kTolerance) {
  const std::vector<float> expected = ReadReference(referenceName);
  ASSERT_FALSE(expected.empty()) << referenceName;
  ASSERT_EQ(actual.size(), expected.size()) << referenceName;
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], tolerance) << referenceName << " at " << i;
}

// The parameter is a pattern name; it picks the test picture and names the reference file.
class NetReferenceTest : public ::testing::TestWithParam<std::string> {};

TEST_P(NetReferenceTest, DescriptorNetMatchesReference) {
  const auto net = DescriptorNet::Load(VANTOREL_FACE_MODEL_DIR);
  ASSERT_TRUE(net);
  // Reference files are named net_pattern_side.txt, the side being the one the picture is made at.
  ExpectMatches(net->Describe(PatternPicture(GetParam(), 150)), "descriptor_" + GetParam() + "_150.txt");
}

TEST_P(NetReferenceTest, DetectorMatchesReference) {
  const auto detector = FaceDetector::Load(VANTOREL_FACE_MODEL_DIR);
  ASSERT_TRUE(detector);
  // The detector's output tensor is compared as its copied values.
  ExpectMatches(detector->Forward(PatternPicture(GetParam(), 160)).Copy(), "detector_" + GetParam() + "_160.txt");
}

TEST_P(NetReferenceTest, LandmarkNetMatchesReference) {
  const auto net = LandmarkNet::Load(VANTOREL_FACE_MODEL_DIR);
  ASSERT_TRUE(net);
  ExpectMatches(net->Forward(PatternPicture(GetParam(), 112)), "landmarks_" + GetParam() + "_112.txt");
}

TEST_P(NetReferenceTest, ExpressionNetMatchesReference) {
  const auto net = ExpressionNet::Load(VANTOREL_FACE_MODEL_DIR);
  ASSERT_TRUE(net);
  ExpectMatches(net->Forward(PatternPicture(GetParam(), 112)), "expression_" + GetParam() + "_112.txt");
}

// Age in years, then the male and female probabilities.
TEST_P(NetReferenceTest, AgeGenderNetMatchesReference) {
  const auto net = AgeGenderNet::Load(VANTOREL_FACE_MODEL_DIR);
  ASSERT_TRUE(net);
  ExpectMatches(net->Forward(PatternPicture(GetParam(), 112)), "age_gender_" + GetParam() + "_112.txt");
}

// Per anchor: top, left, bottom, right, score. Rounding gathers over its 22
// layers: the boxes of the coarsest maps differ by up to 1.5e-4 of the side
// (0.08 px at 512).
TEST_P(NetReferenceTest, SsdDetectorMatchesReference) {
  const auto detector = SsdDetector::Load(VANTOREL_FACE_MODEL_DIR);
  ASSERT_TRUE(detector);
  // A looser 3e-4 tolerance than kTolerance, to cover the gathered rounding noted above.
  ExpectMatches(detector->Forward(PatternPicture(GetParam(), 512)), "ssd_" + GetParam() + "_512.txt", 3e-4f);
}

// Each TEST_P above runs once on the stripes picture and once on the blobs picture.
INSTANTIATE_TEST_SUITE_P(Patterns, NetReferenceTest, ::testing::Values("stripes", "blobs"));

// Every net's Load must give an empty result for a directory that does not exist.
TEST(NetWeightsTest, MissingWeightsLoadNothing) {
  EXPECT_FALSE(DescriptorNet::Load("/nonexistent"));
  EXPECT_FALSE(FaceDetector::Load("/nonexistent"));
  EXPECT_FALSE(LandmarkNet::Load("/nonexistent"));
  EXPECT_FALSE(ExpressionNet::Load("/nonexistent"));
  EXPECT_FALSE(AgeGenderNet::Load("/nonexistent"));
  EXPECT_FALSE(SsdDetector::Load("/nonexistent"));
}

}  // namespace
}  // namespace vantorel::service
