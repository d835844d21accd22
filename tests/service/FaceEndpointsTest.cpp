/*
 * Drives the face service's HTTP endpoints end to end (registering, searching, multi-searching,
 * matching and detecting faces) and checks the JSON each one answers, including error codes,
 * scores, tokens and face order. The fixture starts a RunningService in a temporary folder against
 * the test database and fetches an access token in SetUp. Each request helper encodes the picture
 * as Base64, builds the endpoint's JSON body and posts it to the endpoint path with the token
 * appended. UserList, FaceList and Score read the replies back, and Plant writes descriptors
 * straight into the library without going through HTTP. Every TEST_P runs once for each parameter
 * set that VANTOREL_ON_EVERY_STORE_AND_TWO_SERVICES instantiates at the end.
 */
#include <gtest/gtest.h>

#include "service/library/FaceLibrary.h"
#include "base/Base64.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/service/TestDatabase.h"
#include "tests/support/TestPictures.h"

namespace vantorel::service {
namespace {

using namespace vantorel::service::testing;
using namespace vantorel::test;

class FaceEndpointsTest : public StoreTest {
 protected:
  // Runs after the members below are built, so the service is already running or has failed to
  // start; the token fetched here is appended to every request path.
  void SetUp() override {
    StoreTest::SetUp();
    // A skipped store or a failed base SetUp leaves no database to test, so the service checks are
    // not run.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(service.started()) << service.startError();
    token = service.AccessToken();
    ASSERT_FALSE(token.empty());
  }

  // Registration defaults to LOW quality control and no liveness check, so ordinary test pictures
  // pass; tests that need a blurred face refused pass NORMAL instead.
  Reply Add(const Bytes& picture, const std::string& group, const std::string& user, const std::string& info = "",
            const std::string& quality = "LOW") {
    return client.Post(kAddPath + token, JsonBody({{"image", EncodeBase64(picture)},
                                                   {"image_type", "BASE64"},
                                                   {"group_id", group},
                                                   {"user_id", user},
                                                   {"user_info", info},
                                                   {"quality_control", quality},
                                                   {"liveness_control", "NONE"}}));
  }

  // max_user_num is sent as a string, and the default of "1" keeps only the best user in
  // user_list.
  Reply Search(const Bytes& picture, const std::string& groups, const std::string& maxUsers = "1") {
    return client.Post(kSearchPath + token, JsonBody({{"image", EncodeBase64(picture)},
                                                      {"image_type", "BASE64"},
                                                      {"group_id_list", groups},
                                                      {"face_type", "LIVE"},
                                                      {"quality_control", "LOW"},
                                                      {"liveness_control", "NONE"},
                                                      {"max_user_num", maxUsers}}));
  }

  // The face count and threshold are sent as decimal strings; the default threshold of 80 is the
  // score the tests treat as a match.
  Reply MultiSearch(const Bytes& picture, const std::string& groups, int maxFaces, int threshold = 80) {
    return client.Post(kMultiSearchPath + token, JsonBody({{"image", EncodeBase64(picture)},
                                                           {"image_type", "BASE64"},
                                                           {"group_id_list", groups},
                                                           {"max_face_num", std::to_string(maxFaces)},
                                                           {"match_threshold", std::to_string(threshold)},
                                                           {"quality_control", "LOW"},
                                                           {"liveness_control", "NONE"}}));
  }

  // Unlike the other endpoints, match takes a JSON array of two picture objects rather than one
  // object, so the body is dumped directly instead of being built with JsonBody.
  Reply Match(const Bytes& first, const Bytes& second) {
    const auto picture = [](const Bytes& bytes) {
      return Json{{"image", EncodeBase64(bytes)}, {"image_type", "BASE64"}, {"face_type", "LIVE"},
                  {"quality_control", "LOW"}, {"liveness_control", "NONE"}};
    };
    return client.Post(kMatchPath + token, Json::array({picture(first), picture(second)}).dump());
  }

  // face_field is passed through as a comma-separated list; an empty string asks for no optional
  // fields.
  Reply Detect(const Bytes& picture, int maxFaces, const std::string& fields) {
    return client.Post(kDetectPath + token, JsonBody({{"image", EncodeBase64(picture)},
                                                      {"image_type", "BASE64"},
                                                      {"max_face_num", std::to_string(maxFaces)},
                                                      {"face_field", fields}}));
  }

  // Stores a face with `descriptor` straight into the service's database.
  AddOutcome Plant(const std::string& group, const std::string& user, const Descriptor& descriptor) {
    // The pre-increment gives every planted face its own token text ("planted1", "planted2", …)
    // within one test, and the stored time comes from the service's clock.
    const NewFace face{group, user, "", "planted" + std::to_string(++planted), descriptor, {}, service.Now(), {}};
    // The callback handed to the library answers false for every descriptor it is given.
    return service.service().library().Add(face, [](const Descriptor&) { return false; });
  }

  // The declaration order matters: the folder must exist before the service is built on its path,
  // and the client is created from the service, so it has to come after it.
  TemporaryDirectory folder;
  // database is a member of StoreTest, so it is already built when this initializer runs.
  RunningService service{folder.path(), 0, database.uri(), database.services()};
  int planted = 0;
  Client client = service.NewClient();
  // Left empty until SetUp stores the service's token there.
  std::string token;
};

// When user_list is missing or is not an array, a static empty array is returned, so size() gives
// 0 and at(0) throws (which gtest reports as a failure) instead of dereferencing null.
const Json& UserList(const Reply& reply) {
  static const Json empty = Json::array();
  const Json* list = reply.Find({"result", "user_list"});
  return list && list->is_array() ? *list : empty;
}

// Returns -1 for a missing or non-numeric score, which fails the GE 80 and EQ 100 checks.
double Score(const Json& user) {
  const Json* score = FindMember(user, "score");
  return score && score->is_number() ? score->get<double>() : -1;
}

TEST_P(FaceEndpointsTest, RegisteredFaceIsFoundWithItsUserInformationUnchanged) {
  const Bytes picture = FacePicture(0);
  // The user information mixes non-ASCII text, escaped quotes and CRLF so that the search below
  // can check it comes back byte for byte.
  const Reply added = Add(picture, "test", "user_1", "张三，测试用户 \"引号\"\r\n第二行");
  ASSERT_EQ(added.errorCode(), 0) << added.body;
  // A face token is 32 characters long.
  ASSERT_EQ(added.resultText("face_token").size(), 32u);
  const Json* location = added.Find({"result", "location"});
  ASSERT_TRUE(location);
  for (const char* member : {"left", "top", "width", "height", "rotation"})
    EXPECT_TRUE(FindMember(*location, member) && FindMember(*location, member)->is_number()) << member;
  // The face fills most of the picture's 200 px.
  EXPECT_GT(location->at("width").get<double>(), 80);
  const Json* faceCount = added.Find({"result", "face_num"});
  ASSERT_TRUE(faceCount && faceCount->is_number_integer()) << added.body;
  EXPECT_EQ(faceCount->get<int>(), 1);
  // These top-level members must appear even on success.
  for (const char* member : {"error_msg", "log_id", "timestamp", "cached"}) EXPECT_TRUE(added.Find({member})) << member;

  // group_id_list is a comma-separated list, and groups that hold no users do not turn the search
  // into an error.
  const Reply found = Search(picture, "test,girl,star");
  ASSERT_EQ(found.errorCode(), 0) << found.body;
  // Searching with the very same picture yields the same face token that registration returned.
  EXPECT_EQ(found.resultText("face_token"), added.resultText("face_token"));
  ASSERT_EQ(UserList(found).size(), 1u);
  const Json& best = UserList(found).at(0);
  EXPECT_EQ(MemberText(best, "group_id"), "test");
  EXPECT_EQ(MemberText(best, "user_id"), "user_1");
  EXPECT_EQ(MemberText(best, "user_info"), "张三，测试用户 \"引号\"\r\n第二行");
  // An identical picture scores exactly 100.
  EXPECT_EQ(Score(best), 100);
}

TEST_P(FaceEndpointsTest, BestUserComesFirstScoredByTheirClosestFace) {
  // Alice's mirror image comes first, so her first face is not her closest.
  const Bytes alice = FacePicture(0), aliceMirrored = AlteredFacePicture(0, "-flop");
  const Bytes bob = FacePicture(1);
  // Registering the mirrored picture first means that a score taken from the first stored face
  // would not be 100, so this order tests that the closest face is used.
  ASSERT_EQ(Add(aliceMirrored, "test", "alice").errorCode(), 0);
  ASSERT_EQ(Add(alice, "test", "alice").errorCode(), 0);
  ASSERT_EQ(Add(bob, "girl", "bob").errorCode(), 0);

  // Up to five users are asked for, but only two exist, so the list holds exactly two, best first.
  const Reply forAlice = Search(alice, "girl,test", "5");
  ASSERT_EQ(forAlice.errorCode(), 0) << forAlice.body;
  const auto& users = UserList(forAlice);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(MemberText(users[0], "user_id"), "alice");
  EXPECT_EQ(Score(users[0]), 100);
  EXPECT_EQ(MemberText(users[1], "user_id"), "bob");
  EXPECT_LT(Score(users[1]), 80);

  // Another picture of Bob: a smaller, more compressed copy.
  const Reply forBob = Search(AlteredFacePicture(1, "-resize 50% -quality 40"), "test,girl");
  ASSERT_EQ(UserList(forBob).size(), 1u);
  EXPECT_EQ(MemberText(UserList(forBob)[0], "user_id"), "bob");
  // A degraded copy of the same person still reaches the match score of 80.
  EXPECT_GE(Score(UserList(forBob)[0]), 80);

  // A stranger still gets the closest user, with a score the client reads as "not found".
  const Reply stranger = Search(FacePicture(2), "test");
  ASSERT_EQ(stranger.errorCode(), 0);
  // A stranger still gets the closest user, with a score below the 80 that counts as a match.
  EXPECT_LT(Score(UserList(stranger).at(0)), 80);
}

TEST_P(FaceEndpointsTest, SameUserIdInTwoGroupsIsTwoUsers) {
  const Bytes picture = FacePicture(3);
  ASSERT_EQ(Add(picture, "test", "same", "in test").errorCode(), 0);
  // The same picture under the same user id in another group is not refused as a duplicate,
  // because the group is part of the user's identity.
  ASSERT_EQ(Add(picture, "star", "same", "in star").errorCode(), 0);
  const Reply found = Search(picture, "star");
  EXPECT_EQ(MemberText(UserList(found).at(0), "user_info"), "in star");
  // Nothing was registered in "girl", so searching only that group answers 222207.
  EXPECT_EQ(Search(picture, "girl").errorCode(), 222207);
}

TEST_P(FaceEndpointsTest, LaterRegistrationUpdatesUserInformation) {
  ASSERT_EQ(Add(FacePicture(4), "test", "u", "old").errorCode(), 0);
  // The mirrored copy is a different enough picture to be stored as a second face of "u", and its
  // user_info replaces the old text.
  ASSERT_EQ(Add(AlteredFacePicture(4, "-flop"), "test", "u", "new").errorCode(), 0);
  EXPECT_EQ(MemberText(UserList(Search(FacePicture(4), "test")).at(0), "user_info"), "new");
}

TEST_P(FaceEndpointsTest, AnswersEachFaultWithItsErrorCode) {
  const Bytes face = FacePicture(5);
  ASSERT_EQ(Add(face, "test", "known").errorCode(), 0);
  const std::string goodImage = EncodeBase64(face);
  const std::string blurred = EncodeBase64(AlteredFacePicture(5, "-blur 0x2"));
  // Each case lists the path, raw body and expected error code; bodies are raw strings so that
  // malformed JSON can be sent.
  const struct {
    const char* name;
    std::string path;
    std::string body;
    long long expected;
  } cases[] = {
      {"no token", std::string(kSearchPath), "{}", 110},
      {"unknown token", kSearchPath + std::string("0123abcd"), "{}", 110},
      {"body not JSON", kSearchPath + token, "image=1", 222001},
      {"body truncated", kAddPath + token, "{\"image\": \"", 222001},
      {"missing image", kAddPath + token, JsonBody({{"image_type", "BASE64"}, {"group_id", "g"}, {"user_id", "u"}}),
       222001},
      {"bad user id", kAddPath + token,
       JsonBody({{"image", goodImage}, {"image_type", "BASE64"}, {"group_id", "g"}, {"user_id", "no way"}}), 222002},
      {"bad group list", kSearchPath + token,
       JsonBody({{"image", goodImage}, {"image_type", "BASE64"}, {"group_id_list", "test;girl"}}), 222002},
      {"no face in a JPEG", kSearchPath + token,
       JsonBody({{"image", EncodeBase64(MakeGradientJpeg(64, 64))}, {"image_type", "BASE64"}, {"group_id_list", "test"}}),
       222202},
      {"no face in a PNG", kAddPath + token,
       JsonBody({{"image", EncodeBase64(MakeGradientPng(64, 64))}, {"image_type", "BASE64"}, {"group_id", "g"},
                 {"user_id", "u"}}),
       222202},
      {"bad Base64", kSearchPath + token,
       JsonBody({{"image", goodImage + "="}, {"image_type", "BASE64"}, {"group_id_list", "test"}}), 222203},
      {"first half of a JPEG", kAddPath + token,
       JsonBody({{"image", EncodeBase64(Bytes(face.begin(), face.begin() + face.size() / 2))}, {"image_type", "BASE64"},
                 {"group_id", "g"}, {"user_id", "u"}}),
       222203},
      {"not a picture", kAddPath + token,
       JsonBody({{"image", EncodeBase64({'G', 'I', 'F', '8', '9', 'a'})}, {"image_type", "BASE64"}, {"group_id", "g"}, {"user_id", "u"}}),
       222203},
      {"no users in the groups", kSearchPath + token,
       JsonBody({{"image", goodImage}, {"image_type", "BASE64"}, {"group_id_list", "girl,nobody"}}), 222207},
      {"same face again", kAddPath + token,
       JsonBody({{"image", goodImage}, {"image_type", "BASE64"}, {"group_id", "test"}, {"user_id", "known"}}), 223105},
      {"blurred, normal quality", kAddPath + token,
       JsonBody({{"image", blurred}, {"image_type", "BASE64"}, {"group_id", "g"}, {"user_id", "u"},
                 {"quality_control", "NORMAL"}}),
       223114},
      {"blurred, high quality", kSearchPath + token,
       JsonBody({{"image", blurred}, {"image_type", "BASE64"}, {"group_id_list", "test"}, {"quality_control", "HIGH"}}),
       223114},
  };
  // Every fault is answered with HTTP 200, the error code and a non-empty error_msg in the body,
  // and an explicit null result.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Reply reply = client.Post(c.path, c.body);
    // Protocol faults do not change the HTTP status; only the body carries the error.
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.errorCode(), c.expected) << reply.body;
    ASSERT_TRUE(reply.json);
    EXPECT_FALSE(MemberText(*reply.json, "error_msg").empty());
    // result must be present and null, not missing.
    EXPECT_TRUE(reply.Find({"result"}) && reply.Find({"result"})->is_null());
  }
  // The blurred face is still a face where little quality is asked for.
  EXPECT_EQ(client.Post(kAddPath + token, JsonBody({{"image", blurred}, {"image_type", "BASE64"}, {"group_id", "test"},
                                                     {"user_id", "known"}, {"quality_control", "LOW"}}))
                .errorCode(),
            0);
}

// A multipart form counts as a body that is not JSON, so the service answers 222001.
TEST_P(FaceEndpointsTest, AMultipartFormIsNoJsonBody) {
  const httplib::MultipartFormDataItems form = {{"image", EncodeBase64(MakeGradientPng(32, 32)), "", ""},
                                                {"group_id_list", "test", "", ""}};
  // client.Next() is used here as a raw httplib client to send the form, so the reply is parsed by
  // hand instead of coming back as a Reply.
  const auto result = client.Next().Post((kSearchPath + token).c_str(), form);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  const auto reply = ParseJson(result->body);
  ASSERT_TRUE(reply && FindMember(*reply, "error_code"));
  EXPECT_EQ(reply->at("error_code"), 222001);
}

TEST_P(FaceEndpointsTest, ExpiredTokensAreToldApartFromUnknownOnes) {
  // Storing a token that expired one second before the service's current time distinguishes 111
  // (expired) from the 110 that an unknown token gets.
  ASSERT_TRUE(service.service().tokens().Store("planted_expired", service.Now() - 1));
  EXPECT_EQ(client.Post(kSearchPath + std::string("planted_expired"), "{}").errorCode(), 111);

  // An empty JSON body gives 222001 once the token is accepted, so that code shows the token is
  // still valid.
  EXPECT_EQ(client.Post(kSearchPath + token, "{}").errorCode(), 222001);
  // The clock moves 2,592,000 − 5 = 2,591,995 s, five seconds short of thirty days since SetUp
  // fetched the token, and the token still works.
  service.AdvanceClock(30 * 24 * 60 * 60 - 5);
  EXPECT_EQ(client.Post(kSearchPath + token, "{}").errorCode(), 222001);
  // Ten more seconds put it at 2,592,005 s, past thirty days, and both endpoints now answer 111.
  service.AdvanceClock(10);
  EXPECT_EQ(client.Post(kSearchPath + token, "{}").errorCode(), 111);
  EXPECT_EQ(client.Post(kAddPath + token, "{}").errorCode(), 111);
}

// The twenty faces are planted: a user's limit counts stored faces however
// they came, and describing twenty pictures would take long.
TEST_P(FaceEndpointsTest, AUserHoldsAtMostTwentyFaces) {
  // Each planted descriptor has 128 values with a single 1.0 at its own index, so all of them
  // differ; this only works while kMaxFacesPerUser is no more than 128.
  for (std::size_t face = 0; face < kMaxFacesPerUser; ++face) {
    Descriptor descriptor(128, 0.0f);
    descriptor[face] = 1.0f;
    ASSERT_EQ(Plant("test", "busy", descriptor), AddOutcome::Added) << face;
  }
  const Reply full = Add(FacePicture(6), "test", "busy");
  // A real picture for a user who is already full is refused with 223104, even though all of that
  // user's faces were planted.
  EXPECT_EQ(full.errorCode(), 223104) << full.body;
  // The limit applies to each user, so another user in the same group can still register.
  EXPECT_EQ(Add(FacePicture(6), "test", "other").errorCode(), 0);
}

TEST_P(FaceEndpointsTest, FacesDescribedWithAnotherSizeAreLeftOut) {
  // The planted descriptors have 64 values; the test relies on this differing from the
  // recognizer's descriptor size.
  ASSERT_EQ(Plant("old", "shorter", Descriptor(64, 0.0f)), AddOutcome::Added);
  ASSERT_EQ(Plant("test", "shorter", Descriptor(64, 0.0f)), AddOutcome::Added);
  // A group that only holds descriptors of another size is searched as if it were empty, giving
  // 222207.
  EXPECT_EQ(Search(FacePicture(7), "old").errorCode(), 222207);

  ASSERT_EQ(Add(FacePicture(7), "test", "current").errorCode(), 0);
  const Reply found = Search(FacePicture(7), "old,test", "5");
  ASSERT_EQ(found.errorCode(), 0) << found.body;
  // In a mixed search the 64-value faces are skipped, leaving only the newly registered user.
  ASSERT_EQ(UserList(found).size(), 1u);
  EXPECT_EQ(MemberText(UserList(found)[0], "user_id"), "current");
}

TEST_P(FaceEndpointsTest, BodiesOverTenMegabytesAreRefused) {
  const std::size_t limit = 10 * 1024 * 1024;
  // Exactly 10 MiB of valid JSON ("{", spaces, "}") is accepted and parsed; it fails only on the
  // missing fields, with 222001.
  std::string atLimit(limit, ' ');
  atLimit.front() = '{';
  atLimit.back() = '}';
  EXPECT_EQ(client.Post(kSearchPath + token, atLimit).errorCode(), 222001);

  // One byte more than 10 MiB is refused at the HTTP level with status 413, not with a JSON error
  // code.
  const Reply over = client.Post(kSearchPath + token, std::string(limit + 1, ' '));
  EXPECT_EQ(over.status, 413);

  // The same without a declared length, in chunks.
  std::size_t sent = 0;
  const auto result = client.Next().Post(
      (kSearchPath + token).c_str(),
      [&sent](std::size_t, httplib::DataSink& sink) {
        // Chunks are 1 MiB. Uploading stops once more than 11 MiB have been sent: calls write
        // while sent is 0 through 11 MiB, so 12 MiB go out in total before done().
        const std::string chunk(1024 * 1024, ' ');
        if (sent > limit + chunk.size()) {
          sink.done();
          return true;
        }
        sent += chunk.size();
        // Passing on the sink's write result ends the upload if the server stops reading.
        return sink.write(chunk.data(), chunk.size());
      },
      "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 413);

  // The connection is still good for the next request.
  EXPECT_EQ(client.Post(kSearchPath + token, "{}").errorCode(), 222001);
}

TEST_P(FaceEndpointsTest, UnderstandsTheClientsTemplateInTheChineseCodePage) {
  const Bytes picture = FacePicture(7);
  // The body imitates a hand-written client template, with CRLF line ends, indentation and a
  // user_info made of raw bytes that are not UTF-8; the search below expects the service to give
  // it back as the UTF-8 text shown.
  const std::string body = "{\r\n    \"image\": \"" + EncodeBase64(picture) +
                           "\",\r\n    \"image_type\": \"BASE64\",\r\n    \"group_id\": \"test\",\r\n"
                           "    \"user_id\": \"gbk\",\r\n    \"user_info\": \"\xD5\xC5\xC8\xFD\",\r\n"
                           "    \"quality_control\": \"LOW\",\r\n    \"liveness_control\": \"NONE\"\r\n}";
  ASSERT_EQ(client.Post(kAddPath + token, body, "application/json").errorCode(), 0);
  EXPECT_EQ(MemberText(UserList(Search(picture, "test")).at(0), "user_info"), "张三");
}

// Pictures as phones, scanners and web pages make them, all of one person
// registered from a plain JPEG.
TEST_P(FaceEndpointsTest, EveryPictureFormatAndOrientationFindsTheRegisteredPerson) {
  // Dave is registered as the wrong answer that each variant of Carol must score below.
  ASSERT_EQ(Add(FacePicture(2), "test", "carol").errorCode(), 0);
  ASSERT_EQ(Add(FacePicture(3), "test", "dave").errorCode(), 0);
  struct Variant {
    const char* name;
    Bytes picture;
  };
  // Stored a quarter turn anticlockwise, as a phone held sideways does, with
  // the EXIF orientation that turns it back.
  const Bytes sideways = WithExif(AlteredFacePicture(2, "-rotate 270"), ExifWithOrientation(6, false));
  // Every variant is a re-encoding or transform of Carol's picture; the tight crop removes part of
  // the face outline.
  const Variant variants[] = {
      {"webp", AlteredFacePicture(2, "-quality 85", "webp")},
      {"bmp", AlteredFacePicture(2, "", "bmp")},
      {"gif", AlteredFacePicture(2, "", "gif")},
      {"png with alpha", AlteredFacePicture(2, "-alpha set", "png")},
      {"greyscale jpeg", AlteredFacePicture(2, "-colorspace Gray")},
      {"progressive jpeg", AlteredFacePicture(2, "-interlace JPEG")},
      {"exif-rotated jpeg", sideways},
      // The face fills the picture, forehead and chin cut by its edges.
      {"tight crop", AlteredFacePicture(2, "-gravity center -crop 56%x56%+0+0 +repage -resize 150x150")},
  };
  for (const Variant& variant : variants) {
    SCOPED_TRACE(variant.name);
    ASSERT_FALSE(variant.picture.empty());
    // Asking for two users returns Dave as well, so his score can be checked against the
    // threshold.
    const Reply found = Search(variant.picture, "test", "2");
    ASSERT_EQ(found.errorCode(), 0) << found.body;
    const auto& users = UserList(found);
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(MemberText(users[0], "user_id"), "carol");
    EXPECT_GE(Score(users[0]), 80);
    // The second user must still fall below 80, so a variant that scored everyone high would fail.
    EXPECT_LT(Score(users[1]), 80);
  }
}

// Works like UserList but on face_list, returning an empty array when the member is missing.
const Json& FaceList(const Reply& reply) {
  static const Json empty = Json::array();
  const Json* list = reply.Find({"result", "face_list"});
  return list && list->is_array() ? *list : empty;
}

TEST_P(FaceEndpointsTest, MultiSearchNamesEveryFaceLargestFirstAndOnlyAtTheThreshold) {
  // The picture holds two faces; by the comment below, the unregistered one is larger and on the
  // left.
  const Bytes picture = TwoFacesPicture(0, 3, 70);
  ASSERT_FALSE(picture.empty());
  ASSERT_EQ(Add(FacePicture(3), "test", "dave", "戴夫").errorCode(), 0);

  const Reply daveOnly = MultiSearch(picture, "test", 10);
  ASSERT_EQ(daveOnly.errorCode(), 0) << daveOnly.body;
  const Json& faces = FaceList(daveOnly);
  ASSERT_EQ(faces.size(), 2u) << daveOnly.body;
  EXPECT_EQ(daveOnly.Find({"result", "face_num"})->get<int>(), 2);
  // The unregistered face is the larger, on the left: first, with no one.
  EXPECT_TRUE(faces[0].at("user_list").empty()) << faces[0].dump();
  EXPECT_LT(faces[0].at("location").at("left").get<double>(), faces[1].at("location").at("left").get<double>());
  EXPECT_GT(faces[0].at("location").at("width").get<double>(), faces[1].at("location").at("width").get<double>());
  ASSERT_EQ(faces[1].at("user_list").size(), 1u);
  EXPECT_EQ(MemberText(faces[1].at("user_list")[0], "user_id"), "dave");
  EXPECT_EQ(MemberText(faces[1].at("user_list")[0], "user_info"), "戴夫");
  EXPECT_GE(Score(faces[1].at("user_list")[0]), 80);
  EXPECT_EQ(faces[0].at("face_token").get<std::string>().size(), 32u);
  // Each face in one picture gets its own token.
  EXPECT_NE(faces[0].at("face_token"), faces[1].at("face_token"));

  // With no threshold the stranger's face names its nearest user all the same.
  const Reply anyScore = MultiSearch(picture, "test", 10, 0);
  ASSERT_EQ(FaceList(anyScore).size(), 2u) << anyScore.body;
  ASSERT_EQ(FaceList(anyScore)[0].at("user_list").size(), 1u);
  EXPECT_LT(Score(FaceList(anyScore)[0].at("user_list")[0]), 80);

  // Only the largest face looked at, and it matches no one.
  const Reply largestOnly = MultiSearch(picture, "test", 1);
  EXPECT_EQ(largestOnly.errorCode(), 222207) << largestOnly.body;
  EXPECT_EQ(largestOnly.Find({"error_msg"})->get<std::string>(),
            "no face in the picture matches a user of the searched groups");

  ASSERT_EQ(Add(FacePicture(0), "test", "ann").errorCode(), 0);
  const Reply both = MultiSearch(picture, "test", 10);
  ASSERT_EQ(FaceList(both).size(), 2u) << both.body;
  // Once the larger face is registered as "ann", both faces are named, still largest first.
  EXPECT_EQ(MemberText(FaceList(both)[0].at("user_list")[0], "user_id"), "ann");
  EXPECT_EQ(MemberText(FaceList(both)[1].at("user_list")[0], "user_id"), "dave");
  // The largest face carries the token a search of the picture gives.
  EXPECT_EQ(FaceList(both)[0].at("face_token").get<std::string>(), Search(picture, "test").resultText("face_token"));
}

TEST_P(FaceEndpointsTest, MultiSearchAnswersTheSearchErrors) {
  // An empty group answers 222207 here as well, before any picture check comes into play.
  EXPECT_EQ(MultiSearch(FacePicture(0), "test", 5).errorCode(), 222207);  // no face registered
  ASSERT_EQ(Add(FacePicture(0), "test", "ann").errorCode(), 0);
  EXPECT_EQ(MultiSearch(MakeGradientJpeg(300, 200), "test", 5).errorCode(), 222202);
  EXPECT_EQ(MultiSearch(Bytes{'n', 'o', 'p', 'e'}, "test", 5).errorCode(), 222203);
  // Eleven faces is over the accepted maximum, while ten passes in the tests above.
  EXPECT_EQ(MultiSearch(FacePicture(0), "test", 11).errorCode(), 222002);
  // A threshold of 101 is refused.
  EXPECT_EQ(MultiSearch(FacePicture(0), "test", 1, 101).errorCode(), 222002);
  const Reply found = MultiSearch(FacePicture(0), "test", 5);
  ASSERT_EQ(found.errorCode(), 0) << found.body;
  ASSERT_EQ(FaceList(found).size(), 1u);
  EXPECT_EQ(MemberText(FaceList(found)[0].at("user_list")[0], "user_id"), "ann");
}

TEST_P(FaceEndpointsTest, MatchScoresTwoPicturesOnTheSearchScale) {
  // The mirror image with changed brightness counts as the same person.
  const Reply same = Match(FacePicture(2), AlteredFacePicture(2, "-flop -modulate 90"));
  ASSERT_EQ(same.errorCode(), 0) << same.body;
  EXPECT_GE(same.Find({"result", "score"})->get<double>(), 80);
  const Json* tokens = same.Find({"result", "face_list"});
  // face_list holds one entry per picture, in the order they were sent.
  ASSERT_TRUE(tokens && tokens->size() == 2) << same.body;

  const Reply strangers = Match(FacePicture(2), FacePicture(3));
  ASSERT_EQ(strangers.errorCode(), 0) << strangers.body;
  EXPECT_LT(strangers.Find({"result", "score"})->get<double>(), 80);

  // Registered or not, the score is the one a search gives.
  ASSERT_EQ(Add(FacePicture(3), "test", "dave").errorCode(), 0);
  const Reply searched = Search(FacePicture(2), "test");
  ASSERT_EQ(UserList(searched).size(), 1u) << searched.body;
  // The match score equals the search score for the same pair of faces (to within 0.01), and the
  // token of the first picture equals the search's token.
  EXPECT_NEAR(strangers.Find({"result", "score"})->get<double>(), Score(UserList(searched)[0]), 0.01);
  EXPECT_EQ((*tokens)[0].at("face_token").get<std::string>(), searched.resultText("face_token"));

  const Reply noFace = Match(FacePicture(2), MakeGradientJpeg(300, 200));
  EXPECT_EQ(noFace.errorCode(), 222202);
  // Picture errors name which of the two pictures failed, in front of the usual message.
  EXPECT_EQ(noFace.Find({"error_msg"})->get<std::string>(), "the second picture: no face found in the picture");
  const Reply undecodable = Match(Bytes{'n', 'o'}, FacePicture(2));
  EXPECT_EQ(undecodable.errorCode(), 222203);
  // rfind with position 0 checks that the message starts with the prefix.
  EXPECT_EQ(undecodable.Find({"error_msg"})->get<std::string>().rfind("the first picture: ", 0), 0u) << undecodable.body;
}

// Answers false for any value that is not a string.
bool IsOneOf(const Json& value, std::initializer_list<const char*> names) {
  return value.is_string() && std::find(names.begin(), names.end(), value.get<std::string>()) != names.end();
}

TEST_P(FaceEndpointsTest, DetectReadsEveryFaceLargestFirstWithTheFieldsAskedFor) {
  const Bytes picture = TwoFacesPicture(0, 3, 70);
  ASSERT_FALSE(picture.empty());
  // An empty face_field returns location, probability and angle only; none of the optional fields
  // appear.
  const Reply bare = Detect(picture, 10, "");
  ASSERT_EQ(bare.errorCode(), 0) << bare.body;
  const Json& bareFaces = FaceList(bare);
  ASSERT_EQ(bareFaces.size(), 2u) << bare.body;
  EXPECT_EQ(bare.Find({"result", "face_num"})->get<int>(), 2);
  EXPECT_GT(bareFaces[0].at("location").at("width").get<double>(), bareFaces[1].at("location").at("width").get<double>());
  for (const Json& face : bareFaces) {
    EXPECT_GT(face.at("face_probability").get<double>(), 0.3) << face.dump();
    EXPECT_LE(face.at("face_probability").get<double>(), 1.0);
    for (const char* axis : {"yaw", "pitch", "roll"}) EXPECT_LT(std::abs(face.at("angle").at(axis).get<double>()), 45);
    for (const char* field : {"age", "gender", "expression", "emotion", "landmark", "quality"})
      EXPECT_FALSE(face.contains(field)) << field;
  }
  // Named as a multi-search names the same faces.
  ASSERT_EQ(Add(FacePicture(3), "test", "dave").errorCode(), 0);
  const Reply searched = MultiSearch(picture, "test", 10, 0);
  ASSERT_EQ(FaceList(searched).size(), 2u) << searched.body;
  // Detection and multi-search give the same tokens, face by face, in the same largest-first
  // order.
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(bareFaces[i].at("face_token"), FaceList(searched)[i].at("face_token"));

  const Reply full = Detect(picture, 10, "age,gender,expression,emotion,landmark,quality");
  ASSERT_EQ(full.errorCode(), 0) << full.body;
  ASSERT_EQ(FaceList(full).size(), 2u) << full.body;
  for (const Json& face : FaceList(full)) {
    SCOPED_TRACE(face.dump());
    EXPECT_GE(face.at("age").get<int>(), 1);
    EXPECT_LE(face.at("age").get<int>(), 100);
    EXPECT_TRUE(IsOneOf(face.at("gender").at("type"), {"male", "female"}));
    EXPECT_GE(face.at("gender").at("probability").get<double>(), 0.5);
    EXPECT_TRUE(IsOneOf(face.at("expression").at("type"), {"none", "smile", "laugh"}));
    EXPECT_TRUE(IsOneOf(face.at("emotion").at("type"),
                        {"angry", "disgust", "fear", "happy", "sad", "surprise", "neutral"}));
    const Json& box = face.at("location");
    const double left = box.at("left").get<double>(), top = box.at("top").get<double>();
    const double width = box.at("width").get<double>(), height = box.at("height").get<double>();
    // All 68 landmark points must lie within three quarters of the box size from its centre.
    ASSERT_EQ(face.at("landmark").size(), 68u);
    for (const Json& point : face.at("landmark")) {
      EXPECT_NEAR(point.at("x").get<double>(), left + width / 2, width * 0.75);
      EXPECT_NEAR(point.at("y").get<double>(), top + height / 2, height * 0.75);
    }
    EXPECT_LT(face.at("quality").at("blur").get<double>(), 0.5);
    EXPECT_GT(face.at("quality").at("illumination").get<int>(), 20);
    EXPECT_LT(face.at("quality").at("illumination").get<int>(), 255);
    EXPECT_EQ(face.at("quality").at("completeness").get<int>(), 1);
  }
  // Reading adds nothing to where the faces are.
  EXPECT_EQ(FaceList(full)[0].at("location"), bareFaces[0].at("location"));

  const Reply largest = Detect(picture, 1, "age");
  ASSERT_EQ(FaceList(largest).size(), 1u) << largest.body;
  // Limiting to one face keeps the largest, and it keeps its token.
  EXPECT_EQ(FaceList(largest)[0].at("face_token"), bareFaces[0].at("face_token"));
}

TEST_P(FaceEndpointsTest, DetectAnswersNoFaceUnreadablePicturesAndBadParameters) {
  EXPECT_EQ(Detect(MakeGradientJpeg(300, 200), 5, "age").errorCode(), 222202);
  EXPECT_EQ(Detect(Bytes{'n', 'o', 'p', 'e'}, 5, "").errorCode(), 222203);
  // Detection accepts at most 50 faces, so 51 is refused; this limit is higher than multi-search's
  // 10.
  EXPECT_EQ(Detect(FacePicture(0), 51, "").errorCode(), 222002);
  const Reply unknown = Detect(FacePicture(0), 1, "age,beauty");
  EXPECT_EQ(unknown.errorCode(), 222002);
  // The error message names the unknown entries of face_field.
  EXPECT_EQ(unknown.Find({"error_msg"})->get<std::string>(), "face_field has unknown names: beauty");
}

TEST_P(FaceEndpointsTest, OtherPictureFormatsAreRefusedNamingTheFormatsTaken) {
  // A TIFF is a well-formed picture in a format the service does not take; the reply must list the
  // formats it does take.
  const Bytes tiff = Converted("-size 64x64 xc:gray", "tiff");
  ASSERT_FALSE(tiff.empty());
  const Reply refused = Search(tiff, "test");
  EXPECT_EQ(refused.errorCode(), 222203) << refused.body;
  EXPECT_NE(refused.body.find("JPEG, PNG, BMP, GIF, WebP"), std::string::npos) << refused.body;
}

// Instantiates every TEST_P above for the parameter sets this macro supplies.
VANTOREL_ON_EVERY_STORE_AND_TWO_SERVICES(FaceEndpointsTest);

}  // namespace
}  // namespace vantorel::service
