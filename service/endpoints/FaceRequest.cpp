/*
 * Turns a JSON request body into a typed request or a RequestProblem. Each parser first parses the
 * body, with ParseRequestObjects for the two-item match request. It then reads members through a
 * MemberReader, which records a problem when Fail is called. When the members are read, the parser
 * returns the recorded problem if there is one, otherwise the filled request. ReadPicture is
 * called last and skips decoding once a problem is recorded.
 */
#include "service/endpoints/FaceRequest.h"

#include <algorithm>

#include "base/Base64.h"
#include "service/endpoints/RequestReading.h"

namespace vantorel::service {
namespace {

QualityControl ReadQuality(MemberReader& reader) {
  const auto name = reader.Optional("quality_control");
  // The names are matched case-sensitively. An absent member means None.
  if (!name || *name == "NONE") return QualityControl::None;
  if (*name == "LOW") return QualityControl::Low;
  if (*name == "NORMAL") return QualityControl::Normal;
  if (*name == "HIGH") return QualityControl::High;
  reader.Fail(ServiceError::ParameterFormat, "quality_control must be NONE, LOW, NORMAL or HIGH");
  // None is only a placeholder after Fail. The parser discards the request because a problem is
  // recorded.
  return QualityControl::None;
}

// Stops at the first bad id or the first group past the limit, so a long
// list costs no more than its first few groups.
std::vector<std::string> SplitGroupList(MemberReader& reader, const std::string& list) {
  std::vector<std::string> groups;
  // An empty string yields no groups without a Fail.
  if (list.empty()) return groups;
  std::size_t start = 0;
  // The `<=` makes the segment after the last comma get read. "a,b" gives "a", then "b". "a,"
  // gives "a", then an empty id, which IsValidId judges.
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    std::string group = list.substr(start, comma - start);
    if (!IsValidId(group)) {
      reader.Fail(ServiceError::ParameterFormat,
                  "group_id_list must be group ids of " + IdRuleText() + ", split by commas");
      return {};
    }
    // Repeats are skipped and do not count toward the limit, so "a,a,a" gives one group.
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) {
      // The limit is checked only for a new distinct id: kMaxGroupsPerSearch distinct groups pass,
      // and the next new one fails.
      if (groups.size() == kMaxGroupsPerSearch) {
        reader.Fail(ServiceError::ParameterFormat,
                    "group_id_list holds more than " + std::to_string(kMaxGroupsPerSearch) + " groups");
        return {};
      }
      groups.push_back(std::move(group));
    }
    start = comma + 1;
  }
  return groups;
}

// Decoded last, so a request that fails anyway does not pay for a large picture.
Bytes ReadPicture(MemberReader& reader) {
  const std::string image = reader.Required("image");
  if (reader.Required("image_type") != "BASE64")
    reader.Fail(ServiceError::ParameterFormat, "image_type must be BASE64");
  // Any problem recorded earlier, including a wrong image_type, skips the decode.
  if (reader.problem()) return {};
  auto picture = DecodeBase64Strict(image);
  if (!picture) {
    // Bad Base64 is reported as PictureUndecodable, not ParameterFormat.
    reader.Fail(ServiceError::PictureUndecodable, "image is not valid Base64");
    return {};
  }
  return std::move(*picture);
}

void CheckFaceType(MemberReader& reader) {
  const auto type = reader.Optional("face_type");
  // face_type is only validated against the four names; its value is not kept.
  if (type && *type != "LIVE" && *type != "IDCARD" && *type != "WATERMARK" && *type != "CERT")
    reader.Fail(ServiceError::ParameterFormat, "face_type must be LIVE, IDCARD, WATERMARK or CERT");
}

std::variant<MatchPicture, RequestProblem> ReadMatchPicture(const Json& item, std::string_view which) {
  MemberReader reader(item);
  reader.RequireAll({"image", "image_type"});
  CheckFaceType(reader);
  MatchPicture picture;
  picture.quality = ReadQuality(reader);
  picture.picture = ReadPicture(reader);
  // The problem gets a prefix naming which picture it concerns, e.g. "the first picture: ".
  if (const auto& problem = reader.problem())
    return RequestProblem{problem->error, "the " + std::string(which) + " picture: " + problem->message};
  return picture;
}

// The names of a comma-separated list, spaces around them dropped, empty
// ones left out.
std::vector<std::string> SplitNames(const std::string& list) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::size_t first = list.find_first_not_of(' ', start);
    // For "age , gender" this gives "age" and "gender". For a blank segment, as in "a, ,b",
    // find_first_not_of lands on the comma itself, so `first < comma` fails and nothing is added.
    // An empty list gives no names.
    if (first < comma) names.push_back(list.substr(first, list.find_last_not_of(' ', comma - 1) + 1 - first));
    start = comma + 1;
  }
  return names;
}

// Unknown names are listed in the error, the first few of them.
DetectFields ReadDetectFields(MemberReader& reader) {
  constexpr std::size_t kUnknownNamesListed = 5;
  DetectFields fields;
  // Each known name points at its flag. Only whole, case-sensitive names match.
  const std::pair<std::string_view, bool*> known[] = {
      {"age", &fields.age},           {"gender", &fields.gender},     {"expression", &fields.expression},
      {"emotion", &fields.emotion},   {"landmark", &fields.landmark}, {"quality", &fields.quality}};
  std::vector<std::string> unknown;
  for (const std::string& name : SplitNames(reader.Optional("face_field").value_or(""))) {
    const auto field = std::find_if(std::begin(known), std::end(known), [&](const auto& k) { return k.first == name; });
    if (field != std::end(known))
      *field->second = true;
    else if (std::find(unknown.begin(), unknown.end(), name) == unknown.end())
      unknown.push_back(name);
  }
  if (!unknown.empty()) {
    std::string listed;
    // With seven unknown names, the message lists five, then ", …".
    for (std::size_t i = 0; i < unknown.size() && i < kUnknownNamesListed; ++i)
      listed += (i > 0 ? ", " : "") + unknown[i];
    if (unknown.size() > kUnknownNamesListed) listed += ", …";
    // Known names are already set when this fails, but the parser drops the request.
    reader.Fail(ServiceError::ParameterFormat, "face_field has unknown names: " + listed);
  }
  return fields;
}

enum class SearchKind { LargestFace, EveryFace };

std::variant<SearchRequest, RequestProblem> ParseSearch(std::string_view body, SearchKind kind) {
  const auto parsed = ParseRequestBody(body);
  if (const auto* problem = std::get_if<RequestProblem>(&parsed)) return *problem;
  MemberReader reader(std::get<Json>(parsed));
  reader.RequireAll({"image", "image_type", "group_id_list"});
  SearchRequest request;
  request.groups = SplitGroupList(reader, reader.Required("group_id_list"));
  request.quality = ReadQuality(reader);
  // max_user_num falls back to 1 and is bounded by kMaxUsersPerReply.
  request.maxUsers = static_cast<int>(reader.Integer("max_user_num", 1, 1, kMaxUsersPerReply));
  // Only a multi-search reads max_face_num and match_threshold. A largest-face search keeps
  // SearchRequest's defaults for them.
  if (kind == SearchKind::EveryFace) {
    request.maxFaces = static_cast<int>(reader.Integer("max_face_num", 1, 1, kMaxFacesPerSearch));
    // The threshold is read as an integer in 0 to 100, then held as a double to compare with
    // scores.
    request.matchThreshold = static_cast<double>(reader.Integer("match_threshold", kDefaultMatchThreshold, 0, 100));
  }
  // The picture is read last, so the decode happens only when everything before it passed.
  request.picture = ReadPicture(reader);
  if (reader.problem()) return *reader.problem();
  return request;
}

}  // namespace

std::variant<SearchRequest, RequestProblem> ParseSearchRequest(std::string_view body) {
  return ParseSearch(body, SearchKind::LargestFace);
}

std::variant<SearchRequest, RequestProblem> ParseMultiSearchRequest(std::string_view body) {
  return ParseSearch(body, SearchKind::EveryFace);
}

std::variant<AddUserRequest, RequestProblem> ParseAddUserRequest(std::string_view body) {
  const auto parsed = ParseRequestBody(body);
  if (const auto* problem = std::get_if<RequestProblem>(&parsed)) return *problem;
  MemberReader reader(std::get<Json>(parsed));
  reader.RequireAll({"image", "image_type", "group_id", "user_id"});
  AddUserRequest request;
  request.groupId = reader.RequiredId("group_id");
  request.userId = reader.RequiredId("user_id");
  request.userInfo = reader.OptionalUserInfo();
  request.quality = ReadQuality(reader);
  request.picture = ReadPicture(reader);
  if (reader.problem()) return *reader.problem();
  return request;
}

std::variant<DetectRequest, RequestProblem> ParseDetectRequest(std::string_view body) {
  const auto parsed = ParseRequestBody(body);
  if (const auto* problem = std::get_if<RequestProblem>(&parsed)) return *problem;
  MemberReader reader(std::get<Json>(parsed));
  reader.RequireAll({"image", "image_type"});
  DetectRequest request;
  request.maxFaces = static_cast<int>(reader.Integer("max_face_num", 1, 1, kMaxFacesPerDetect));
  request.fields = ReadDetectFields(reader);
  request.picture = ReadPicture(reader);
  if (reader.problem()) return *reader.problem();
  return request;
}

std::variant<MatchRequest, RequestProblem> ParseMatchRequest(std::string_view body) {
  // The body must hold two objects, read as items[0] and items[1].
  const auto parsed = ParseRequestObjects(body, 2);
  if (const auto* problem = std::get_if<RequestProblem>(&parsed)) return *problem;
  const Json& items = std::get<Json>(parsed);
  auto first = ReadMatchPicture(items[0], "first");
  // The first picture's problem returns before the second object is read, so the second picture is
  // never decoded.
  if (auto* problem = std::get_if<RequestProblem>(&first)) return std::move(*problem);
  auto second = ReadMatchPicture(items[1], "second");
  if (auto* problem = std::get_if<RequestProblem>(&second)) return std::move(*problem);
  return MatchRequest{std::move(std::get<MatchPicture>(first)), std::move(std::get<MatchPicture>(second))};
}

}  // namespace vantorel::service
