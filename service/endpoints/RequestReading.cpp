/*
 * Shared reading of request bodies. The text is converted to UTF-8, parsed as JSON, and then
 * required to be one object or an array of a set number of objects. MemberReader pulls members out
 * of that JSON with checks for each type. It records only the first failure, so callers can read
 * every member and ask for the problem once at the end.
 */
#include "service/endpoints/RequestReading.h"

#include <algorithm>
#include <cmath>

#include "base/Utf8.h"
#include "service/endpoints/Utf8.h"

namespace vantorel::service {

namespace {

const RequestProblem kNotAnObject{ServiceError::MissingParameter, "request body is not a JSON object"};
const RequestProblem kNotUtf8{ServiceError::ParameterFormat, "request body text is not UTF-8"};

// Bytes that are no text at all are a body of the wrong shape.
std::variant<Json, RequestProblem> ParseBodyText(std::string_view body, const RequestProblem& wrongShape) {
  auto utf8 = BodyToUtf8(body);
  // When conversion fails, a body holding a multi-byte UTF-8 sequence is a format error. Any other
  // body gets the caller's shape problem.
  if (!utf8) return HasUtf8MultiByteSequence(body) ? kNotUtf8 : wrongShape;
  auto root = ParseJson(*utf8);
  if (!root) return wrongShape;
  return std::move(*root);
}

}  // namespace

std::variant<Json, RequestProblem> ParseRequestBody(std::string_view body) {
  auto root = ParseBodyText(body, kNotAnObject);
  // Valid JSON that is not an object, such as an array or a number, is refused the same way as
  // unparseable text.
  if (const auto* json = std::get_if<Json>(&root); json && !json->is_object()) return kNotAnObject;
  return root;
}

std::variant<Json, RequestProblem> ParseRequestObjects(std::string_view body, std::size_t count) {
  const RequestProblem notObjects{ServiceError::MissingParameter,
                                  "request body is not a JSON array of " + std::to_string(count) + " objects"};
  auto root = ParseBodyText(body, notObjects);
  if (const auto* json = std::get_if<Json>(&root)) {
    // There must be exactly `count` items, each an object. With count 2, [{}, {}] passes, while
    // [{}] or [{}, 1] is refused.
    const bool objects = json->is_array() && json->size() == count &&
                         std::all_of(json->begin(), json->end(), [](const Json& item) { return item.is_object(); });
    if (!objects) return notObjects;
  }
  return root;
}

bool IsValidId(std::string_view id) {
  // Only ASCII letters, digits and underscore count. Any byte above 127 falls outside all three
  // ranges and fails.
  return !id.empty() && id.size() <= kMaxIdLength && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// C0 controls but tab, LF and CR, DEL, and the C1 controls (U+0080 to
// U+009F, C2 80 to C2 9F in UTF-8). The text is valid UTF-8 already.
bool IsValidUserInfoText(std::string_view info) {
  for (std::size_t i = 0; i < info.size(); ++i) {
    const auto byte = static_cast<unsigned char>(info[i]);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return false;
    if (byte == 0x7F) return false;
    // In valid UTF-8 a C2 lead byte is followed by 80 to BF, so a following byte of at most 9F
    // means a C1 control.
    if (byte == 0xC2 && i + 1 < info.size() && static_cast<unsigned char>(info[i + 1]) <= 0x9F) return false;
  }
  return true;
}

std::string IdRuleText() { return "1 to " + std::to_string(kMaxIdLength) + " letters, digits or underscores"; }

bool MemberReader::Missing(std::string_view name) {
  const Json* value = Find(name);
  // A null value or an empty string counts as missing, the same as an absent member.
  if (value && !value->is_null() && !(value->is_string() && value->get_ref<const std::string&>().empty()))
    return false;
  Fail(ServiceError::MissingParameter, "missing required parameter: " + std::string(name));
  return true;
}

void MemberReader::RequireAll(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) Missing(name);
}

std::string MemberReader::Required(std::string_view name) {
  if (Missing(name)) return {};
  const Json& value = *Find(name);
  if (!value.is_string()) {
    Fail(ServiceError::ParameterFormat, std::string(name) + " must be a string");
    return {};
  }
  return value.get<std::string>();
}

std::string MemberReader::RequiredId(std::string_view name) {
  std::string id = Required(name);
  // An empty result has already been failed as missing or as not a string, so only a non-empty id
  // is checked against the rule.
  if (!id.empty() && !IsValidId(id))
    Fail(ServiceError::ParameterFormat, std::string(name) + " must be " + IdRuleText());
  return id;
}

std::optional<std::string> MemberReader::Optional(std::string_view name) {
  const Json* value = Find(name);
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_string()) {
    Fail(ServiceError::ParameterFormat, std::string(name) + " must be a string");
    return std::nullopt;
  }
  return value->get<std::string>();
}

std::optional<std::string> MemberReader::OptionalUserInfo() {
  std::optional<std::string> info = Optional("user_info");
  // Length is checked first, so an oversized text reports its size rather than its characters.
  if (info && info->size() > kMaxUserInfoBytes)
    Fail(ServiceError::ParameterFormat, "user_info must not exceed " + std::to_string(kMaxUserInfoBytes) + " bytes");
  else if (info && !IsValidUserInfoText(*info))
    Fail(ServiceError::ParameterFormat, "user_info must hold no control characters but tab, CR and LF");
  return info;
}

long long MemberReader::Integer(std::string_view name, long long absent, long long least, long long most) {
  const Json* value = Find(name);
  if (!value || value->is_null()) return absent;
  double number = NAN;
  if (value->is_number()) {
    number = value->get<double>();
  } else if (value->is_string()) {
    const std::string& text = value->get_ref<const std::string&>();
    // Only a string of one to nine digits is taken as a number. A sign, a point or more digits
    // leave the value NaN.
    const bool digits = !text.empty() && text.size() <= 9 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) number = std::stoll(text);
  }
  // NaN fails both comparisons, and a fraction such as 2.5 fails the floor test. In either case
  // the default is returned along with the problem.
  if (!(number >= least && number <= most) || number != std::floor(number)) {
    Fail(ServiceError::ParameterFormat, std::string(name) + " must be a whole number from " + std::to_string(least) +
                                            " to " + std::to_string(most));
    return absent;
  }
  return static_cast<long long>(number);
}

void MemberReader::Fail(ServiceError error, std::string message) {
  // Only the first failure is kept; later calls change nothing.
  if (!problem_) problem_ = RequestProblem{error, std::move(message)};
}

}  // namespace vantorel::service
