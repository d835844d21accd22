// Real photos read through the HTTPS service, where the answer is plain to
// anyone who looks: who is a man or a woman, who smiles, which faces the
// picture's edge cuts.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Base64.h"
#include "base/FileReading.h"
#include "tests/service/ServiceTestSupport.h"

namespace vantorel::service {
namespace {

using namespace vantorel::service::testing;

const std::filesystem::path kPhotos = VANTOREL_SHARED_FACES_DIR;

class RealPhotoReadingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(service.started()) << service.startError(); }

  // The faces of the photo, largest first.
  Json Faces(const std::string& file, int maxFaces) {
    const Bytes photo = ReadWholeFileBytes(kPhotos / file).value_or(Bytes());
    const Reply reply = client.Post(kDetectPath + token, JsonBody({{"image", EncodeBase64(photo)},
                                                                   {"image_type", "BASE64"},
                                                                   {"max_face_num", std::to_string(maxFaces)},
                                                                   {"face_field", "age,gender,expression,quality"}}));
    EXPECT_EQ(reply.errorCode(), 0) << file << ": " << reply.body;
    const Json* list = reply.Find({"result", "face_list"});
    return list && list->is_array() ? *list : Json::array();
  }

  static std::string Type(const Json& face, const char* field) { return face.at(field).at("type").get<std::string>(); }
  static double Left(const Json& face) { return face.at("location").at("left").get<double>(); }

  TemporaryDirectory folder;
  RunningService service{folder.path()};
  Client client = service.NewClient();
  std::string token = service.AccessToken();
};

TEST_F(RealPhotoReadingTest, PortraitsOfMenAndWomen) {
  const struct {
    const char* file;
    const char* gender;
  } portraits[] = {{"img1.jpg", "female"}, {"img4.jpg", "female"}, {"img6.jpg", "female"},
                   {"img17.jpg", "male"},  {"img18.jpg", "male"}};
  for (const auto& portrait : portraits) {
    const Json faces = Faces(portrait.file, 1);
    ASSERT_EQ(faces.size(), 1u) << portrait.file;
    EXPECT_EQ(Type(faces[0], "gender"), portrait.gender) << portrait.file << ": " << faces[0].dump();
    EXPECT_EQ(faces[0].at("quality").at("completeness"), 1) << portrait.file;
  }
}

// couple.jpg: a woman smiling on the left, a man not smiling on the right.
TEST_F(RealPhotoReadingTest, TheCoupleIsAManAndASmilingWoman) {
  const Json faces = Faces("couple.jpg", 10);
  ASSERT_EQ(faces.size(), 2u);
  const bool womanFirst = Left(faces[0]) < Left(faces[1]);
  const Json& woman = faces[womanFirst ? 0 : 1];
  const Json& man = faces[womanFirst ? 1 : 0];
  EXPECT_EQ(Type(woman, "gender"), "female") << woman.dump();
  EXPECT_EQ(Type(woman, "expression"), "smile") << woman.dump();
  EXPECT_EQ(Type(man, "gender"), "male") << man.dump();
  EXPECT_EQ(Type(man, "expression"), "none") << man.dump();
  EXPECT_GT(man.at("age").get<int>(), woman.at("age").get<int>() - 20);
}

// A face is complete exactly when its box does not reach the picture's edge.
TEST_F(RealPhotoReadingTest, FacesCutByThePicturesEdgeAreIncomplete) {
  constexpr double kWidth = 600, kHeight = 604;  // selfie-many-people.jpg
  const Json faces = Faces("selfie-many-people.jpg", 10);
  ASSERT_GE(faces.size(), 5u);
  int cut = 0;
  for (const Json& face : faces) {
    const Json& box = face.at("location");
    const double left = box.at("left").get<double>(), top = box.at("top").get<double>();
    const bool atEdge = left <= 0.5 || top <= 0.5 || left + box.at("width").get<double>() >= kWidth - 0.5 ||
                        top + box.at("height").get<double>() >= kHeight - 0.5;
    cut += atEdge;
    EXPECT_EQ(face.at("quality").at("completeness").get<int>(), atEdge ? 0 : 1) << face.dump();
  }
  EXPECT_GE(cut, 1);
}

}  // namespace
}  // namespace vantorel::service
