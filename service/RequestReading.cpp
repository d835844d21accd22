/*
 * Parses request bodies into a JSON object and reads checked members from it for the endpoints.
 * MemberReader records only the first problem passed to Fail, so the order of reads decides which
 * problem a request reports.
 */
#include "service/RequestReading.h"

#include <algorithm>
#include <cmath>

#include "base/Utf8.h"
#include "service/Utf8.h"

namespace vantorel::service {

namespace {

const RequestProblem kNotAnObject{ServiceError::MissingParameter, "request body is not a JSON object"};
const RequestProblem kNotUtf8{ServiceError::ParameterFormat, "request body text is not UTF-8"};

}  // namespace

std::variant<JsonValue, RequestProblem> ParseRequestBody(std::string_view body) {
  auto utf8 = BodyToUtf8(body);
  // Bytes that are no text at all stay a body that is no JSON object.
  if (!utf8) return HasUtf8MultiByteSequence(body) ? kNotUtf8 : kNotAnObject;
  auto root = ParseJson(*utf8);
  if (!root || !root->isObject()) return kNotAnObject;
  return std::move(*root);
}

bool IsValidId(std::string_view id) {
  return !id.empty() && id.size() <= 48 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

void MemberReader::RequireAll(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) Required(name);
}

std::string MemberReader::Required(std::string_view name) {
  const JsonValue* value = root_.Find(name);
  // An empty string counts as missing, and a failure returns an empty string.
  if (!value || !value->isString() || value->text().empty()) {
    Fail(ServiceError::MissingParameter, "missing required parameter: " + std::string(name));
    return {};
  }
  return value->text();
}

std::string MemberReader::RequiredId(std::string_view name) {
  std::string id = Required(name);
  // The format check is skipped for an empty id, which Required has already reported as missing.
  if (!id.empty() && !IsValidId(id))
    Fail(ServiceError::ParameterFormat, std::string(name) + " must be 1 to 48 letters, digits or underscores");
  return id;
}

std::optional<std::string> MemberReader::Optional(std::string_view name) {
  const JsonValue* value = root_.Find(name);
  // Null counts as absent; any other non-string value is a format problem.
  if (!value || value->type() == JsonType::Null) return std::nullopt;
  if (!value->isString()) {
    Fail(ServiceError::ParameterFormat, std::string(name) + " must be a string");
    return std::nullopt;
  }
  return value->text();
}

long long MemberReader::Integer(std::string_view name, long long absent, long long least, long long most) {
  const JsonValue* value = root_.Find(name);
  if (!value || value->type() == JsonType::Null) return absent;
  double number = NAN;
  if (value->isNumber()) {
    number = value->number();
  } else if (value->isString()) {
    const std::string& text = value->text();
    // A limit of 9 digits keeps stoll from overflowing and keeps the value exact in a double. A
    // string with a sign, a point or spaces stays NaN and fails below.
    const bool digits = !text.empty() && text.size() <= 9 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) number = std::stoll(text);
  }
  // NaN fails every comparison, so it also lands here. With least 1 and most 100, the values 0,
  // 101 and 2.5 are rejected and `absent` is returned.
  if (!(number >= least && number <= most) || number != std::floor(number)) {
    Fail(ServiceError::ParameterFormat, std::string(name) + " must be a whole number from " + std::to_string(least) +
                                            " to " + std::to_string(most));
    return absent;
  }
  return static_cast<long long>(number);
}

void MemberReader::Fail(ServiceError error, std::string message) {
  // Later problems are dropped, so the first one met is the one the reply reports.
  if (!problem_) problem_ = RequestProblem{error, std::move(message)};
}

}  // namespace vantorel::service
