/*
 * Turns a request body into a search or add-user request, or into the first problem found.
 * ParseBody converts the body to UTF-8 and requires a JSON object. MemberReader then reads its
 * members and keeps only the first failure, so the order of reads decides which error is reported:
 * missing members first, then id and option formats, and the picture last. Each parse function
 * returns the recorded problem if there is one, otherwise the filled request.
 */
#include "service/FaceRequest.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "service/Base64Decoder.h"
#include "service/JsonValue.h"
#include "service/Utf8.h"

namespace vantorel::service {
namespace {

// Reads members of a request object and keeps the first problem it meets;
// once one is found, later reads give empty values and change nothing.
class MemberReader {
 public:
  // Only a reference is kept, so the JSON value must outlive the reader, as the local value in
  // each parse function does.
  explicit MemberReader(const JsonValue& root) : root_(root) {}

  // Missing members are reported before malformed ones, whatever their order.
  void RequireAll(std::initializer_list<std::string_view> names) {
    // The values are discarded; this runs only so that a missing member is recorded before any
    // format problem.
    for (std::string_view name : names) Required(name);
  }

  // A required string member; absent, empty and non-string count as missing.
  std::string Required(std::string_view name) {
    const JsonValue* value = root_.Find(name);
    // Examples: "image": "" and "image": 5 both give MissingParameter.
    if (!value || !value->isString() || value->text().empty()) {
      Fail(ServiceError::MissingParameter, "missing required parameter: " + std::string(name));
      return {};
    }
    return value->text();
  }

  std::optional<std::string> Optional(std::string_view name) {
    const JsonValue* value = root_.Find(name);
    // A null member counts as absent, not as a wrong type.
    if (!value || value->type() == JsonType::Null) return std::nullopt;
    if (!value->isString()) {
      Fail(ServiceError::ParameterFormat, std::string(name) + " must be a string");
      return std::nullopt;
    }
    return value->text();
  }

  const JsonValue* Find(std::string_view name) const { return root_.Find(name); }

  void Fail(ServiceError error, std::string message) {
    // Later failures are dropped, so the first one reported is the one the caller sees.
    if (!problem_) problem_ = RequestProblem{error, std::move(message)};
  }

  const std::optional<RequestProblem>& problem() const { return problem_; }

 private:
  const JsonValue& root_;
  std::optional<RequestProblem> problem_;
};

void CheckId(MemberReader& reader, std::string_view name, const std::string& id) {
  // An empty id is skipped here because Required has already recorded it as missing.
  if (!id.empty() && !IsValidId(id))
    reader.Fail(ServiceError::ParameterFormat, std::string(name) + " must be 1 to 48 letters, digits or underscores");
}

QualityControl ReadQuality(MemberReader& reader) {
  const auto name = reader.Optional("quality_control");
  // Absent or null means None. Names are case-sensitive, so "low" is refused.
  if (!name || *name == "NONE") return QualityControl::None;
  if (*name == "LOW") return QualityControl::Low;
  if (*name == "NORMAL") return QualityControl::Normal;
  if (*name == "HIGH") return QualityControl::High;
  reader.Fail(ServiceError::ParameterFormat, "quality_control must be NONE, LOW, NORMAL or HIGH");
  return QualityControl::None;
}

// A number or a string of digits, 1 to kMaxUsersPerReply; 1 when absent.
int ReadMaxUsers(MemberReader& reader) {
  const JsonValue* value = reader.Find("max_user_num");
  if (!value || value->type() == JsonType::Null) return 1;
  double number = 0;
  if (value->isNumber()) {
    number = value->number();
  } else if (value->isString()) {
    const std::string& text = value->text();
    // At most three digits are allowed, so stoi cannot overflow. "007" gives 7. "1000", "-5" and
    // "1.5" leave the number at 0 and fail below.
    const bool digits = !text.empty() && text.size() <= 3 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) number = std::stoi(text);
  }
  // A non-whole number such as 2.5 fails the floor comparison.
  if (number < 1 || number > kMaxUsersPerReply || number != std::floor(number)) {
    reader.Fail(ServiceError::ParameterFormat,
                "max_user_num must be a whole number from 1 to " + std::to_string(kMaxUsersPerReply));
    return 1;
  }
  return static_cast<int>(number);
}

std::vector<std::string> SplitGroupList(MemberReader& reader, const std::string& list) {
  std::vector<std::string> groups;
  if (list.empty()) return groups;
  std::size_t start = 0;
  // The "<=" lets the piece after a trailing comma be read, so "a," and "a,,b" fail on an empty
  // id. Example "a,b": pieces "a" (comma at 1) and "b" (end at 3), then start is 4 and the loop
  // stops.
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    std::string group = list.substr(start, comma - start);
    if (!IsValidId(group))
      reader.Fail(ServiceError::ParameterFormat,
                  "group_id_list must be group ids of 1 to 48 letters, digits or underscores, split by commas");
    // Repeated names are kept once, so "a,a" counts as a single group.
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(std::move(group));
    start = comma + 1;
  }
  if (groups.size() > kMaxGroupsPerSearch)
    reader.Fail(ServiceError::ParameterFormat,
                "group_id_list holds more than " + std::to_string(kMaxGroupsPerSearch) + " groups");
  return groups;
}

// Decoded last, so a request that fails anyway does not pay for a large picture.
Bytes ReadPicture(MemberReader& reader) {
  const std::string image = reader.Required("image");
  // When image_type is missing this adds nothing, since the missing member was recorded first.
  if (reader.Required("image_type") != "BASE64")
    reader.Fail(ServiceError::ParameterFormat, "image_type must be BASE64");
  // Any earlier problem skips the Base64 decoding.
  if (reader.problem()) return {};
  auto picture = DecodeBase64(image);
  if (!picture) {
    reader.Fail(ServiceError::PictureUndecodable, "image is not valid Base64");
    return {};
  }
  return std::move(*picture);
}

const RequestProblem kNotAnObject{ServiceError::MissingParameter, "request body is not a JSON object"};
const RequestProblem kNotUtf8{ServiceError::ParameterFormat, "request body text is not UTF-8"};

std::variant<JsonValue, RequestProblem> ParseBody(std::string_view body) {
  auto utf8 = BodyToUtf8(body);
  // Bytes that are no text at all stay a body that is no JSON object.
  if (!utf8) return HasUtf8MultiByteSequence(body) ? kNotUtf8 : kNotAnObject;
  auto root = ParseJson(*utf8);
  if (!root || !root->isObject()) return kNotAnObject;
  return std::move(*root);
}

}  // namespace

bool IsValidId(std::string_view id) {
  // The id must be 1 to 48 bytes, each an ASCII letter, a digit or "_".
  return !id.empty() && id.size() <= 48 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::variant<SearchRequest, RequestProblem> ParseSearchRequest(std::string_view body) {
  const auto parsed = ParseBody(body);
  if (const auto* problem = std::get_if<RequestProblem>(&parsed)) return *problem;
  MemberReader reader(std::get<JsonValue>(parsed));
  reader.RequireAll({"image", "image_type", "group_id_list"});
  SearchRequest request;
  request.groups = SplitGroupList(reader, reader.Required("group_id_list"));
  request.quality = ReadQuality(reader);
  request.maxUsers = ReadMaxUsers(reader);
  // The picture is read after every other member.
  request.picture = ReadPicture(reader);
  if (reader.problem()) return *reader.problem();
  return request;
}

std::variant<AddUserRequest, RequestProblem> ParseAddUserRequest(std::string_view body) {
  const auto parsed = ParseBody(body);
  if (const auto* problem = std::get_if<RequestProblem>(&parsed)) return *problem;
  MemberReader reader(std::get<JsonValue>(parsed));
  reader.RequireAll({"image", "image_type", "group_id", "user_id"});
  AddUserRequest request;
  request.groupId = reader.Required("group_id");
  CheckId(reader, "group_id", request.groupId);
  request.userId = reader.Required("user_id");
  CheckId(reader, "user_id", request.userId);
  request.userInfo = reader.Optional("user_info");
  // The limit is counted in bytes, not in characters.
  if (request.userInfo && request.userInfo->size() > kMaxUserInfoBytes)
    reader.Fail(ServiceError::ParameterFormat,
                "user_info must not exceed " + std::to_string(kMaxUserInfoBytes) + " bytes");
  request.quality = ReadQuality(reader);
  request.picture = ReadPicture(reader);
  if (reader.problem()) return *reader.problem();
  return request;
}

}  // namespace vantorel::service
