// Real group photos searched for every face through the HTTPS service:
// everyone of the labelled tables registered from one photo of theirs, then
// the group photos looked at. The woman of the tables' img4.jpg is in both
// group photos (looked at: the left face of couple.jpg, the lower left face
// of selfie-many-people.jpg); no one else of the tables is. And match
// scores the tables' pairs as search does.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "base/Base64.h"
#include "base/FileReading.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/support/LabelledPairs.h"

namespace vantorel::service {
namespace {

using namespace vantorel::service::testing;

const std::filesystem::path kPhotos = VANTOREL_SHARED_FACES_DIR;

struct NamedFace {
  std::string userId;
  double centreX = 0, centreY = 0;
};

class RealGroupPhotosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service.started()) << service.startError();
    const auto people = test::PeopleOfTables(test::ReadPairTables(kPhotos));
    ASSERT_TRUE(people.count("img4.jpg")) << "no tables of labelled pairs in " << kPhotos;
    woman = UserOf(people.at("img4.jpg"));
    for (const auto& [file, person] : people) {
      if (!registeredPhotos.emplace(person, file).second) continue;
      const Reply added = client.Post(kAddPath + token, JsonBody({{"image", EncodeBase64(Photo(file))},
                                                                  {"image_type", "BASE64"},
                                                                  {"group_id", "pairs"},
                                                                  {"user_id", UserOf(person)}}));
      ASSERT_EQ(added.errorCode(), 0) << file << ": " << added.body;
    }
  }

  static std::string UserOf(int person) { return "person" + std::to_string(person); }
  static Bytes Photo(const std::string& file) { return ReadWholeFileBytes(kPhotos / file).value_or(Bytes()); }

  // The faces of the photo that someone scored 80 or more for, and how many
  // faces were looked at.
  std::vector<NamedFace> NamedFaces(const std::string& file, std::size_t& faces) {
    const Reply reply = client.Post(kMultiSearchPath + token, JsonBody({{"image", EncodeBase64(Photo(file))},
                                                                        {"image_type", "BASE64"},
                                                                        {"group_id_list", "pairs"},
                                                                        {"max_face_num", "10"}}));
    EXPECT_EQ(reply.errorCode(), 0) << reply.body;
    const Json* list = reply.Find({"result", "face_list"});
    faces = list && list->is_array() ? list->size() : 0;
    std::vector<NamedFace> named;
    for (std::size_t i = 0; i < faces; ++i) {
      const Json& face = (*list)[i];
      if (face.at("user_list").empty()) continue;
      const Json& place = face.at("location");
      named.push_back({MemberText(face.at("user_list")[0], "user_id"),
                       place.at("left").get<double>() + place.at("width").get<double>() / 2,
                       place.at("top").get<double>() + place.at("height").get<double>() / 2});
    }
    return named;
  }

  TemporaryDirectory folder;
  RunningService service{folder.path()};
  Client client = service.NewClient();
  std::string token = service.AccessToken();
  std::string woman;
  std::map<int, std::string> registeredPhotos;  // by person
};

TEST_F(RealGroupPhotosTest, OnlyTheRegisteredPersonIsNamedOnHerOwnFace) {
  std::size_t faces = 0;
  const auto couple = NamedFaces("couple.jpg", faces);
  EXPECT_EQ(faces, 2u);
  ASSERT_EQ(couple.size(), 1u);
  EXPECT_EQ(couple[0].userId, woman);
  EXPECT_LT(couple[0].centreX, 2280 / 2);  // couple.jpg is 2280 px wide

  const auto selfie = NamedFaces("selfie-many-people.jpg", faces);
  EXPECT_GE(faces, 5u);
  ASSERT_EQ(selfie.size(), 1u);
  EXPECT_EQ(selfie[0].userId, woman);
  EXPECT_LT(selfie[0].centreX, 600 / 2);  // selfie-many-people.jpg is 600 × 604 px
  EXPECT_GT(selfie[0].centreY, 604 / 2);
}

// Every same-person pair of the tables with a registered photo on one side,
// and every tenth such pair of different people: match of the two photos
// gives the score search gives the other photo for the registered person,
// so both say "the same person" at 80 for the same pairs.
TEST_F(RealGroupPhotosTest, MatchAgreesWithSearchOnThePairTables) {
  const auto tables = test::ReadPairTables(kPhotos);
  const auto people = test::PeopleOfTables(tables);
  std::set<std::pair<std::string, std::string>> compared;
  int strangers = 0, sameAtThreshold = 0;
  for (const auto& table : tables)
    for (const auto& pair : table.pairs) {
      const bool aRegistered = registeredPhotos.at(people.at(pair.a)) == pair.a;
      if (!aRegistered && registeredPhotos.at(people.at(pair.b)) != pair.b) continue;
      const std::string& registered = aRegistered ? pair.a : pair.b;
      const std::string& other = aRegistered ? pair.b : pair.a;
      if (registered == other || (!pair.same && ++strangers % 10 != 0) || !compared.emplace(registered, other).second)
        continue;
      SCOPED_TRACE(registered + " and " + other);
      const auto picture = [](const std::string& file) {
        return Json{{"image", EncodeBase64(Photo(file))}, {"image_type", "BASE64"}};
      };
      const Reply match = client.Post(kMatchPath + token, Json::array({picture(registered), picture(other)}).dump());
      ASSERT_EQ(match.errorCode(), 0) << match.body;
      const double matchScore = match.Find({"result", "score"})->get<double>();
      const Reply search = client.Post(kSearchPath + token, JsonBody({{"image", EncodeBase64(Photo(other))},
                                                                      {"image_type", "BASE64"},
                                                                      {"group_id_list", "pairs"},
                                                                      {"max_user_num", "20"}}));
      ASSERT_EQ(search.errorCode(), 0) << search.body;
      std::optional<double> searchScore;
      for (const Json& user : *search.Find({"result", "user_list"}))
        if (MemberText(user, "user_id") == UserOf(people.at(registered))) searchScore = user.at("score").get<double>();
      if (searchScore)
        EXPECT_NEAR(matchScore, *searchScore, 0.01);
      else
        EXPECT_LT(matchScore, 80);  // not among the search's best twenty
      sameAtThreshold += matchScore >= 80;
    }
  EXPECT_GT(sameAtThreshold, 0);
  EXPECT_GT(compared.size(), 50u) << compared.size();
}

}  // namespace
}  // namespace vantorel::service
