/*
 * Drives the add, search, multi-search, match and detect request parsers with hand-built JSON
 * bodies and checks either the typed request they yield or the RequestProblem with its
 * ServiceError and message. Each parser returns a variant, so every test first asserts which
 * alternative came back before reading it. The cases pin down text encoding, repeated members and
 * ids, group list limits, numeric ranges, and which error wins when a body has several faults.
 */
#include <gtest/gtest.h>

#include "service/endpoints/FaceRequest.h"
#include "service/endpoints/JsonReader.h"
#include "tests/service/ServiceTestSupport.h"

namespace vantorel::service {
namespace {

using testing::JsonBody;

const std::string kImage = "iVBORw0KGgo=";  // eight bytes: the PNG signature

// Builds count distinct ids in order; ManyGroups(3) gives "g0,g1,g2".
std::string ManyGroups(int count) {
  std::string list = "g0";
  for (int i = 1; i < count; ++i) list += ",g" + std::to_string(i);
  return list;
}

// A search body padded with members the endpoint does not take.
std::string ManyMembers(std::size_t count) {
  // The three real members count toward the total, so padding starts at 3 and the body holds
  // exactly count members when count is at least 3: ManyMembers(5) adds pad3 and pad4.
  std::string body = R"({"image":")" + kImage + R"(","image_type":"BASE64","group_id_list":"test")";
  for (std::size_t i = 3; i < count; ++i) body += ",\"pad" + std::to_string(i) + "\":0";
  return body + "}";
}

// The add template as the desktop client lays it out: CR LF, four spaces.
std::string AddTemplate(const std::string& userInfo) {
  // userInfo is pasted in without JSON escaping, so the raw bytes a test passes reach the parser
  // unchanged.
  return "{\r\n    \"image\": \"" + kImage +
         "\",\r\n    \"image_type\": \"BASE64\",\r\n    \"group_id\": \"test\",\r\n    \"user_id\": \"u_1\",\r\n"
         "    \"user_info\": \"" + userInfo + "\",\r\n    \"quality_control\": \"LOW\",\r\n"
         "    \"liveness_control\": \"NONE\"\r\n}";
}

TEST(FaceRequest, ReadsTheClientsAddTemplate) {
  // UTF-8 text comes back unchanged, LOW maps to QualityControl::Low, and the image is decoded
  // from Base64 into its eight bytes.
  const auto parsed = ParseAddUserRequest(AddTemplate("张三"));
  ASSERT_TRUE(std::holds_alternative<AddUserRequest>(parsed));
  const auto& request = std::get<AddUserRequest>(parsed);
  EXPECT_EQ(request.groupId, "test");
  EXPECT_EQ(request.userId, "u_1");
  EXPECT_EQ(request.userInfo, "张三");
  EXPECT_EQ(request.quality, QualityControl::Low);
  EXPECT_EQ(request.picture, (Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
}

TEST(FaceRequest, ReadsABodyInTheChineseCodePage) {
  // Nothing in this body is multi-byte UTF-8, so it is read as the Chinese code page and userInfo
  // comes back converted to UTF-8.
  const auto parsed = ParseAddUserRequest(AddTemplate("\xD5\xC5\xC8\xFD"));  // 张三 in GBK
  ASSERT_TRUE(std::holds_alternative<AddUserRequest>(parsed));
  EXPECT_EQ(std::get<AddUserRequest>(parsed).userInfo, "张三");
}

// A body is UTF-8, or GB18030 when nothing in it is UTF-8; damaged UTF-8 is
// refused rather than re-read as GB18030 and stored garbled.
TEST(FaceRequest, Utf8WithInvalidBytesIsRefusedNotReadAsTheChineseCodePage) {
  const struct {
    const char* what;
    std::string userInfo;
  } refused[] = {
      {"UTF-8 then C0 AF", "M\xC3\xBCller Jos\xC3\xA9 \xE5\xBC\xA0\xE4\xB8\x89\xC0\xAF"},
      {"one stray byte after UTF-8", "\xE5\xBC\xA0\xFF"},
      {"GBK beside UTF-8", "\xD5\xC5\xC8\xFD \xC3\xBC"},
  };
  // Every case holds valid UTF-8 next to bytes that are not, so the body is refused with
  // ParameterFormat and a message saying it is not UTF-8, instead of being decoded another way.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const auto parsed = ParseAddUserRequest(AddTemplate(c.userInfo));
    ASSERT_TRUE(std::holds_alternative<RequestProblem>(parsed));
    EXPECT_EQ(std::get<RequestProblem>(parsed).error, ServiceError::ParameterFormat);
    EXPECT_NE(std::get<RequestProblem>(parsed).message.find("not UTF-8"), std::string::npos);
  }
  // The opposite case: Latin and Chinese text with no UTF-8 sequences in it at all is accepted and
  // returned as UTF-8.
  const auto gbk = ParseAddUserRequest(AddTemplate("M\xA8\xB9" "ller \xD5\xC5\xC8\xFD"));
  ASSERT_TRUE(std::holds_alternative<AddUserRequest>(gbk));
  EXPECT_EQ(std::get<AddUserRequest>(gbk).userInfo, "Müller 张三");
}

TEST(FaceRequest, ReadsSearchesWithGroupListsAndOptions) {
  const auto parsed = ParseSearchRequest(JsonBody(
      {{"image", kImage}, {"image_type", "BASE64"}, {"group_id_list", "test,girl,test,star"}, {"max_user_num", "3"}}));
  ASSERT_TRUE(std::holds_alternative<SearchRequest>(parsed));
  const auto& request = std::get<SearchRequest>(parsed);
  // Repeated ids are dropped and each keeps its first place, so test,girl,test,star gives
  // test,girl,star. max_user_num arrives as a string and is still read as 3, and an absent
  // quality_control means None.
  EXPECT_EQ(request.groups, (std::vector<std::string>{"test", "girl", "star"}));
  EXPECT_EQ(request.maxUsers, 3);
  EXPECT_EQ(request.quality, QualityControl::None);
}

TEST(FaceRequest, TakesTenGroupsRepeatedAndAsManyMembersAsAllowed) {
  const auto parsed = ParseSearchRequest(JsonBody(
      {{"image", kImage}, {"image_type", "BASE64"}, {"group_id_list", ManyGroups(10) + "," + ManyGroups(10)}}));
  ASSERT_TRUE(std::holds_alternative<SearchRequest>(parsed));
  // Twenty ids but only ten distinct: the ten-group limit counts ids after repeats are removed, so
  // this passes where eleven distinct ids fail.
  EXPECT_EQ(std::get<SearchRequest>(parsed).groups.size(), 10u);
  // kMaxJsonMembers is the most members an object may hold; one more is refused among the faulty
  // searches below.
  EXPECT_TRUE(std::holds_alternative<SearchRequest>(ParseSearchRequest(ManyMembers(kMaxJsonMembers))));
}

TEST(FaceRequest, ARepeatedMemberCountsWithItsLastValue) {
  // The first group_id_list and max_user_num would each be refused on their own, yet only the last
  // value of each repeated member is checked and kept, so the request passes with star and 2.
  const auto parsed = ParseSearchRequest(R"({"image":")" + kImage +
                                         R"(","image_type":"BASE64","group_id_list":"bad id","max_user_num":0,)"
                                         R"("group_id_list":"star","max_user_num":2})");
  ASSERT_TRUE(std::holds_alternative<SearchRequest>(parsed));
  EXPECT_EQ(std::get<SearchRequest>(parsed).groups, std::vector<std::string>{"star"});
  EXPECT_EQ(std::get<SearchRequest>(parsed).maxUsers, 2);
}

struct ProblemCase {
  std::string name;
  std::string body;
  ServiceError expected;
};

// search picks the parser. ASSERT_TRUE returns from this helper, so the first case that parses
// cleanly ends the remaining cases; every problem must also carry a non-empty message, which is
// printed on a mismatch.
void ExpectProblems(const std::vector<ProblemCase>& cases, bool search) {
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<RequestProblem> problem;
    if (search) {
      auto parsed = ParseSearchRequest(c.body);
      if (auto* p = std::get_if<RequestProblem>(&parsed)) problem = *p;
    } else {
      auto parsed = ParseAddUserRequest(c.body);
      if (auto* p = std::get_if<RequestProblem>(&parsed)) problem = *p;
    }
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->error, c.expected) << problem->message;
    EXPECT_FALSE(problem->message.empty());
  }
}

// Faults of the body itself, such as no JSON, an array, bytes that are neither UTF-8 nor GBK, raw
// line breaks, comments, 100,000 levels of nesting or too many members, all come back as
// MissingParameter.
TEST(FaceRequest, NamesTheErrorOfEachFaultySearch) {
  // A null image counts as missing while a number counts as ill-formed, and any missing member
  // outranks a format fault elsewhere: image 5 without image_type is MissingParameter, as is a
  // missing image beside a URL type and a bad group id.
  const std::string group = "test";
  // Group ids are checked one by one: a space, an empty item, a trailing comma or 49 characters
  // fail while 48 pass, and an eleventh distinct id fails even among 80,000. A URL image type, an
  // unknown quality, max_user_num 0 are ParameterFormat; bad Base64 is PictureUndecodable.
  ExpectProblems(
      {
          {"empty body", "", ServiceError::MissingParameter},
          {"not JSON", "image=abc", ServiceError::MissingParameter},
          {"an array", "[]", ServiceError::MissingParameter},
          {"neither UTF-8 nor GBK", "{\"image\":\"\x80\"}", ServiceError::MissingParameter},
          {"raw line break in a value", "{\"image\":\"a\r\nb\"}", ServiceError::MissingParameter},
          {"nested 100,000 deep", "{\"image\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
           ServiceError::MissingParameter},
          {"a comment", "{\"image\":\"x\" /* note */}", ServiceError::MissingParameter},
          {"no image", JsonBody({{"image_type", "BASE64"}, {"group_id_list", group}}), ServiceError::MissingParameter},
          {"empty image", JsonBody({{"image", ""}, {"image_type", "BASE64"}, {"group_id_list", group}}),
           ServiceError::MissingParameter},
          {"image not a string", R"({"image":5,"image_type":"BASE64","group_id_list":"test"})",
           ServiceError::ParameterFormat},
          {"image null", R"({"image":null,"image_type":"BASE64","group_id_list":"test"})",
           ServiceError::MissingParameter},
          {"missing wins over a number", R"({"image":5,"group_id_list":"test"})", ServiceError::MissingParameter},
          {"no image_type", JsonBody({{"image", kImage}, {"group_id_list", group}}), ServiceError::MissingParameter},
          {"no group list", JsonBody({{"image", kImage}, {"image_type", "BASE64"}}), ServiceError::MissingParameter},
          {"empty group list", JsonBody({{"image", kImage}, {"image_type", "BASE64"}, {"group_id_list", ""}}),
           ServiceError::MissingParameter},
          {"missing wins over malformed", JsonBody({{"image_type", "URL"}, {"group_id_list", "bad id"}}),
           ServiceError::MissingParameter},
          {"group with a space", JsonBody({{"image", kImage}, {"image_type", "BASE64"}, {"group_id_list", "te st"}}),
           ServiceError::ParameterFormat},
          {"empty group in list", JsonBody({{"image", kImage}, {"image_type", "BASE64"}, {"group_id_list", "a,,b"}}),
           ServiceError::ParameterFormat},
          {"trailing comma", JsonBody({{"image", kImage}, {"image_type", "BASE64"}, {"group_id_list", "a,"}}),
           ServiceError::ParameterFormat},
          {"group id of 49", JsonBody({{"image", kImage}, {"image_type", "BASE64"}, {"group_id_list", std::string(49, 'g')}}),
           ServiceError::ParameterFormat},
          {"eleven groups",
           JsonBody({{"image", kImage}, {"image_type", "BASE64"}, {"group_id_list", "a,b,c,d,e,f,g,h,i,j,k"}}),
           ServiceError::ParameterFormat},
          {"an eleventh group among 80,000 ids", JsonBody({{"image", kImage}, {"image_type", "BASE64"},
                                                         {"group_id_list", ManyGroups(80000)}}),
           ServiceError::ParameterFormat},
          {"more members than an object may hold", ManyMembers(kMaxJsonMembers + 1), ServiceError::MissingParameter},
          {"image type URL", JsonBody({{"image", kImage}, {"image_type", "URL"}, {"group_id_list", group}}),
           ServiceError::ParameterFormat},
          {"unknown quality",
           JsonBody({{"image", kImage}, {"image_type", "BASE64"}, {"group_id_list", group}, {"quality_control", "BEST"}}),
           ServiceError::ParameterFormat},
          {"max_user_num 0",
           JsonBody({{"image", kImage}, {"image_type", "BASE64"}, {"group_id_list", group}, {"max_user_num", "0"}}),
           ServiceError::ParameterFormat},
          {"bad Base64", JsonBody({{"image", "not base64!"}, {"image_type", "BASE64"}, {"group_id_list", group}}),
           ServiceError::PictureUndecodable},
      },
      true);
}

TEST(FaceRequest, MultiSearchReadsItsFaceCountAndThresholdWithinTheirRanges) {
  // A valid multi-search body plus one extra member, so each case varies a single option.
  const auto body = [](const std::string& member, const std::string& value) {
    return JsonBody({{"image", kImage}, {"image_type", "BASE64"}, {"group_id_list", "test"}, {member, value}});
  };
  // With none of the options given: one face, threshold 80 and one user.
  const auto defaults = ParseMultiSearchRequest(body("liveness_control", "NONE"));
  ASSERT_TRUE(std::holds_alternative<SearchRequest>(defaults));
  EXPECT_EQ(std::get<SearchRequest>(defaults).maxFaces, 1);
  EXPECT_EQ(std::get<SearchRequest>(defaults).matchThreshold, 80);
  EXPECT_EQ(std::get<SearchRequest>(defaults).maxUsers, 1);

  // The top of max_face_num and max_user_num and the bottom of match_threshold, sent once as a
  // string and twice as JSON numbers, are all accepted.
  const auto most = ParseMultiSearchRequest(R"({"image":")" + kImage +
                                            R"(","image_type":"BASE64","group_id_list":"test",)"
                                            R"("max_face_num":"10","match_threshold":0,"max_user_num":20})");
  ASSERT_TRUE(std::holds_alternative<SearchRequest>(most));
  EXPECT_EQ(std::get<SearchRequest>(most).maxFaces, 10);
  EXPECT_EQ(std::get<SearchRequest>(most).matchThreshold, 0);
  EXPECT_EQ(std::get<SearchRequest>(most).maxUsers, 20);

  const struct {
    std::string member;
    std::string value;
  } outOfRange[] = {{"max_face_num", "0"},      {"max_face_num", "11"},      {"max_face_num", "two"},
                    {"match_threshold", "101"}, {"match_threshold", "-1"},   {"max_user_num", "21"}};
  // Each value outside max_face_num 1 to 10, match_threshold 0 to 100 or max_user_num at most 20,
  // or not a number at all, is ParameterFormat with the member named in the message.
  for (const auto& c : outOfRange) {
    SCOPED_TRACE(c.member + "=" + c.value);
    const auto parsed = ParseMultiSearchRequest(body(c.member, c.value));
    ASSERT_TRUE(std::holds_alternative<RequestProblem>(parsed));
    EXPECT_EQ(std::get<RequestProblem>(parsed).error, ServiceError::ParameterFormat);
    EXPECT_NE(std::get<RequestProblem>(parsed).message.find(c.member), std::string::npos)
        << std::get<RequestProblem>(parsed).message;
  }
  // A plain search takes neither member, so neither is checked there.
  EXPECT_TRUE(std::holds_alternative<SearchRequest>(ParseSearchRequest(body("max_face_num", "0"))));
}

TEST(FaceRequest, MatchReadsTwoPicturesAndNamesTheOneAtFault) {
  // One picture object; a match body must be a JSON array of exactly two of them.
  const std::string picture = JsonBody({{"image", kImage}, {"image_type", "BASE64"}, {"face_type", "IDCARD"}});
  const auto parsed = ParseMatchRequest("[" + picture + "," +
                                        JsonBody({{"image", kImage}, {"image_type", "BASE64"}, {"quality_control", "HIGH"}}) +
                                        "]");
  ASSERT_TRUE(std::holds_alternative<MatchRequest>(parsed));
  EXPECT_EQ(std::get<MatchRequest>(parsed).first.picture.size(), 8u);
  // The pictures keep their own options: only the second asked for HIGH quality.
  EXPECT_EQ(std::get<MatchRequest>(parsed).second.quality, QualityControl::High);

  // Shape faults of the array are MissingParameter with one message about the array; a fault
  // inside one picture keeps its usual error and message, prefixed with which picture it is.
  const struct {
    std::string name;
    std::string body;
    ServiceError expected;
    std::string messageStart;
  } cases[] = {
      {"an object", picture, ServiceError::MissingParameter, "request body is not a JSON array of 2 objects"},
      {"one picture", "[" + picture + "]", ServiceError::MissingParameter, "request body is not"},
      {"three pictures", "[" + picture + "," + picture + "," + picture + "]", ServiceError::MissingParameter,
       "request body is not"},
      {"a string for a picture", "[" + picture + ",\"x\"]", ServiceError::MissingParameter, "request body is not"},
      {"second without image", "[" + picture + "," + JsonBody({{"image_type", "BASE64"}}) + "]",
       ServiceError::MissingParameter, "the second picture: missing required parameter: image"},
      {"first of an unknown face type",
       "[" + JsonBody({{"image", kImage}, {"image_type", "BASE64"}, {"face_type", "SELFIE"}}) + "," + picture + "]",
       ServiceError::ParameterFormat, "the first picture: face_type"},
      {"second not Base64", "[" + picture + "," + JsonBody({{"image", "**"}, {"image_type", "BASE64"}}) + "]",
       ServiceError::PictureUndecodable, "the second picture: image is not valid Base64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problem = ParseMatchRequest(c.body);
    ASSERT_TRUE(std::holds_alternative<RequestProblem>(problem));
    EXPECT_EQ(std::get<RequestProblem>(problem).error, c.expected);
    // Only the start of each message is compared, so the text after the prefix is free to change.
    EXPECT_EQ(std::get<RequestProblem>(problem).message.substr(0, c.messageStart.size()), c.messageStart);
  }
}

TEST(FaceRequest, DetectReadsItsFaceCountAndFieldNames) {
  const auto body = [](const std::string& member, const std::string& value) {
    // Detect takes no group list, so image and image_type alone make a valid body.
    return JsonBody({{"image", kImage}, {"image_type", "BASE64"}, {member, value}});
  };
  // With nothing asked: one face and no optional fields.
  const auto defaults = ParseDetectRequest(body("liveness_control", "NONE"));
  ASSERT_TRUE(std::holds_alternative<DetectRequest>(defaults));
  EXPECT_EQ(std::get<DetectRequest>(defaults).maxFaces, 1);
  EXPECT_FALSE(std::get<DetectRequest>(defaults).fields.age || std::get<DetectRequest>(defaults).fields.landmark);

  const auto some = ParseDetectRequest(R"({"image":")" + kImage +
                                       R"(","image_type":"BASE64","max_face_num":50,"face_field":" age ,,landmark,age"})");
  ASSERT_TRUE(std::holds_alternative<DetectRequest>(some));
  const DetectRequest& request = std::get<DetectRequest>(some);
  EXPECT_EQ(request.maxFaces, 50);
  EXPECT_TRUE(request.fields.age);
  EXPECT_TRUE(request.fields.landmark);
  EXPECT_FALSE(request.fields.gender || request.fields.expression || request.fields.emotion || request.fields.quality);

  const auto every = ParseDetectRequest(body("face_field", "age,gender,expression,emotion,landmark,quality"));
  ASSERT_TRUE(std::holds_alternative<DetectRequest>(every));
  const DetectFields& fields = std::get<DetectRequest>(every).fields;
  EXPECT_TRUE(fields.age && fields.gender && fields.expression && fields.emotion && fields.landmark && fields.quality);

  // Names match case-sensitively, and unknown ones are listed once each in order of first
  // appearance; past five the list ends in an ellipsis, so a to g shows a to e then the ellipsis.
  const struct {
    std::string member;
    std::string value;
    std::string message;
  } faulty[] = {
      {"max_face_num", "0", "max_face_num must be a whole number from 1 to 50"},
      {"max_face_num", "51", "max_face_num must be a whole number from 1 to 50"},
      {"face_field", "age,colour,,beauty,colour", "face_field has unknown names: colour, beauty"},
      {"face_field", "Age", "face_field has unknown names: Age"},
      {"face_field", "a,b,c,d,e,f,g", "face_field has unknown names: a, b, c, d, e, …"},
  };
  for (const auto& c : faulty) {
    SCOPED_TRACE(c.member + "=" + c.value);
    const auto parsed = ParseDetectRequest(body(c.member, c.value));
    ASSERT_TRUE(std::holds_alternative<RequestProblem>(parsed));
    EXPECT_EQ(std::get<RequestProblem>(parsed).error, ServiceError::ParameterFormat);
    EXPECT_EQ(std::get<RequestProblem>(parsed).message, c.message);
  }
  // A missing image is MissingParameter here as in the other parsers.
  const auto withoutImage = ParseDetectRequest(JsonBody({{"image_type", "BASE64"}}));
  ASSERT_TRUE(std::holds_alternative<RequestProblem>(withoutImage));
  EXPECT_EQ(std::get<RequestProblem>(withoutImage).error, ServiceError::MissingParameter);
}

TEST(FaceRequest, AcceptsTenGroupsAndLongestIds) {
  // Nine one-letter ids and one of 48 characters: both the ten-group limit and the 48-character
  // limit are inclusive.
  const auto parsed = ParseSearchRequest(JsonBody(
      {{"image", kImage}, {"image_type", "BASE64"}, {"group_id_list", "a,b,c,d,e,f,g,h,i," + std::string(48, 'Z')}}));
  ASSERT_TRUE(std::holds_alternative<SearchRequest>(parsed));
  EXPECT_EQ(std::get<SearchRequest>(parsed).groups.size(), 10u);
}

TEST(FaceRequest, NamesTheErrorOfEachFaultyRegistration) {
  const auto add = [](std::string group, std::string user, std::string info) {
    return JsonBody({{"image", kImage}, {"image_type", "BASE64"}, {"group_id", group}, {"user_id", user}, {"user_info", info}});
  };
  // Empty ids are MissingParameter while a dash, spaces, Chinese text or a comma are
  // ParameterFormat, as is any member of the wrong JSON type. user_info refuses NUL, ESC, DEL and
  // C1 controls and more than 256 bytes; YQ= fails as Base64.
  ExpectProblems(
      {
          {"no user id", JsonBody({{"image", kImage}, {"image_type", "BASE64"}, {"group_id", "g"}}),
           ServiceError::MissingParameter},
          {"empty group id", add("", "u", ""), ServiceError::MissingParameter},
          {"empty user id", add("g", "", ""), ServiceError::MissingParameter},
          {"user id with a dash", add("g", "a-b", ""), ServiceError::ParameterFormat},
          {"user id of spaces", add("g", "   ", ""), ServiceError::ParameterFormat},
          {"Chinese user id", add("g", "用户", ""), ServiceError::ParameterFormat},
          {"group id with a comma", add("a,b", "u", ""), ServiceError::ParameterFormat},
          {"user info over 256 bytes", add("g", "u", std::string(257, 'x')),
           ServiceError::ParameterFormat},
          {"user id as a number",
           R"({"image":"iVBORw0KGgo=","image_type":"BASE64","group_id":"g","user_id":12})",
           ServiceError::ParameterFormat},
          {"group id as an array",
           R"({"image":"iVBORw0KGgo=","image_type":"BASE64","group_id":["g"],"user_id":"u"})",
           ServiceError::ParameterFormat},
          {"user info holding NUL", add("g", "u", std::string("a\0b", 3)), ServiceError::ParameterFormat},
          {"user info holding ESC", add("g", "u", "red \x1b[31m"), ServiceError::ParameterFormat},
          {"user info holding DEL", add("g", "u", "\x7f"), ServiceError::ParameterFormat},
          {"user info holding a C1 control", add("g", "u", "next \xC2\x85 line"), ServiceError::ParameterFormat},
          {"user info not a string",
           R"({"image":"iVBORw0KGgo=","image_type":"BASE64","group_id":"g","user_id":"u","user_info":1})",
           ServiceError::ParameterFormat},
          {"bad Base64", JsonBody({{"image", "YQ="}, {"image_type", "BASE64"}, {"group_id", "g"}, {"user_id", "u"}}),
           ServiceError::PictureUndecodable},
      },
      false);
}

TEST(FaceRequest, UserInfoLimitCountsUtf8Bytes) {
  const auto body = [](std::string info) {
    return JsonBody({{"image", kImage}, {"image_type", "BASE64"}, {"group_id", "g"}, {"user_id", "u"}, {"user_info", info}});
  };
  std::string chinese;
  for (int i = 0; i < 85; ++i) chinese += "中";  // 255 bytes
  // 85 three-byte characters make 255 bytes: one ASCII byte more reaches 256 and passes, one
  // Chinese character more reaches 258 and fails, so the limit counts 256 UTF-8 bytes, not
  // characters.
  EXPECT_TRUE(std::holds_alternative<AddUserRequest>(ParseAddUserRequest(body(chinese + "x"))));
  EXPECT_TRUE(std::holds_alternative<RequestProblem>(ParseAddUserRequest(body(chinese + "中"))));
  // Tab, CR and LF are the control characters information may hold.
  const auto lines = ParseAddUserRequest(body("前台\t张三\r\n经理"));
  ASSERT_TRUE(std::holds_alternative<AddUserRequest>(lines));
  // The accepted text is kept exactly as sent, tab and line break included.
  EXPECT_EQ(std::get<AddUserRequest>(lines).userInfo, "前台\t张三\r\n经理");
}

}  // namespace
}  // namespace vantorel::service
