// A part of the service that throws costs its request, never the service:
// the request hears error_code 1 with HTTP 500, the log says what happened,
// and the next request is served as usual.
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/Base64.h"
#include "service/store/sqlite/Database.h"
#include "service/store/sqlite/SqliteFaceStore.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/support/TestPictures.h"

namespace vantorel::service {
namespace {

using namespace vantorel::service::testing;

constexpr const char* kUserGetPath = "/rest/2.0/face/v3/faceset/user/get?access_token=";
constexpr const char* kGroupListPath = "/rest/2.0/face/v3/faceset/group/getlist?access_token=";

// Reading a user's information throws, or finds the user gone between the
// store's two looks (a listing of none where one is due).
class FaultyStore : public SqliteFaceStore {
 public:
  enum class Fault { Throws, Vanishes };
  FaultyStore(std::unique_ptr<Database> db, Fault fault) : SqliteFaceStore(std::move(db)), fault_(fault) {}

  Listing<std::string> UserInfo(const std::string&, const std::string&) override {
    if (fault_ == Fault::Throws) throw std::runtime_error("the store lost its footing");
    return {};
  }

 private:
  Fault fault_;
};

// Describing a picture throws; the rest answers as a recognizer would.
class ThrowingRecognizer : public FaceRecognizer {
 public:
  FacesDescription DescribeFaces(const Bytes&, QualityControl, int) const override { throw std::bad_alloc(); }
  FacesReading ReadFaces(const Bytes&, int, ReadingFields) const override { throw std::bad_alloc(); }
  double Distance(const Descriptor&, const Descriptor&) const override { return 1; }
  std::size_t DescriptorSize() const override { return 128; }
  double Score(double) const override { return 0; }
  double SameFaceDistance() const override { return 0.1; }
};

class FailingPartsTest : public ::testing::Test {
 protected:
  void Start(FaultyStore::Fault fault) {
    std::string error;
    auto db = Database::Open(directory.path() + "/faces.db", error);
    ASSERT_TRUE(db) << error;
    service.emplace(directory.path(),
                    ServiceComponents{std::make_unique<FaultyStore>(std::move(db), fault),
                                      std::make_unique<ThrowingRecognizer>()});
    ASSERT_TRUE(service->started()) << service->startError();
    client = service->NewClient();
    token = service->AccessToken();
    ASSERT_FALSE(token.empty());
  }

  Reply UserGet() {
    return client.Post(kUserGetPath + token, JsonBody({{"group_id", "staff"}, {"user_id", "ann"}}));
  }

  void ExpectServedOn() {
    const Reply groups = client.Post(kGroupListPath + token, "{}");
    EXPECT_EQ(groups.status, 200);
    EXPECT_EQ(groups.errorCode(), 0) << groups.body;
    EXPECT_FALSE(service->AccessToken().empty());
  }

  test::TemporaryDirectory directory;
  std::optional<RunningService> service;
  Client client;
  std::string token;
};

TEST_F(FailingPartsTest, AThrowingStoreAnswersErrorCodeOneAndTheServiceServesOn) {
  Start(FaultyStore::Fault::Throws);
  for (int round = 0; round < 3; ++round) {
    const Reply reply = UserGet();
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.errorCode(), 1) << reply.body;
  }
  ExpectServedOn();
  bool logged = false;
  for (const std::string& line : service->LogLines())
    logged |= line.find("user/get request failed: the store lost its footing") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(FailingPartsTest, AThrowingRecognizerAnswersErrorCodeOneAndTheServiceServesOn) {
  Start(FaultyStore::Fault::Throws);
  const std::string body = JsonBody({{"image", EncodeBase64(test::MakeGradientJpeg(64, 64))},
                                     {"image_type", "BASE64"},
                                     {"group_id_list", "test"}});
  // More failures than the face work has threads: none of them may be lost.
  for (int round = 0; round < 4; ++round) {
    const Reply reply = client.Post(kSearchPath + token, body);
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.errorCode(), 1) << reply.body;
  }
  ExpectServedOn();
}

TEST_F(FailingPartsTest, AUserGoneWhileTheirInformationIsReadIsMissing) {
  Start(FaultyStore::Fault::Vanishes);
  const Reply reply = UserGet();
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.errorCode(), 223103) << reply.body;
}

}  // namespace
}  // namespace vantorel::service
