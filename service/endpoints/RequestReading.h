#pragma once
// Reading the JSON object of a request body into checked values, keeping the
// first problem met: what every endpoint with a JSON body shares.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "service/endpoints/JsonReader.h"
#include "service/store/ServiceError.h"

namespace vantorel::service {

struct RequestProblem {
  ServiceError error;
  std::string message;
};

// The body's JSON object, or why there is none: a body that is no JSON
// object, or text that mixes UTF-8 with bytes that are not.
std::variant<Json, RequestProblem> ParseRequestBody(std::string_view body);
// The same for a body that is a JSON array of `count` objects.
std::variant<Json, RequestProblem> ParseRequestObjects(std::string_view body, std::size_t count);

inline constexpr std::size_t kMaxIdLength = 48;
inline constexpr std::size_t kMaxUserInfoBytes = 256;

// Group and user ids: 1 to kMaxIdLength ASCII letters, digits and underscores.
bool IsValidId(std::string_view id);
// user_info text: no control characters but tab, CR and LF (a NUL, for
// one, is kept by SQLite and refused by PostgreSQL).
bool IsValidUserInfoText(std::string_view info);
// What a valid id is, for messages: "1 to 48 letters, digits or underscores".
std::string IdRuleText();

// Reads members of a request object and keeps the first problem it meets;
// once one is found, later reads give empty values and change nothing.
class MemberReader {
 public:
  explicit MemberReader(const Json& root) : root_(root) {}

  // Missing members are reported before malformed ones, whatever their order.
  void RequireAll(std::initializer_list<std::string_view> names);
  // A required string member: absent, null and empty count as missing,
  // another type is a format error.
  std::string Required(std::string_view name);
  // A required id member (see IsValidId).
  std::string RequiredId(std::string_view name);
  std::optional<std::string> Optional(std::string_view name);
  // The optional user_info member, at most kMaxUserInfoBytes long, text
  // as IsValidUserInfoText takes it.
  std::optional<std::string> OptionalUserInfo();
  // A whole number from `least` to `most`, as a number or a string of
  // digits; `absent` when the member is missing or null.
  long long Integer(std::string_view name, long long absent, long long least, long long most);

  const Json* Find(std::string_view name) const { return FindMember(root_, name); }
  // Whether `name` is absent, null or an empty string; records it if so.
  bool Missing(std::string_view name);
  void Fail(ServiceError error, std::string message);
  const std::optional<RequestProblem>& problem() const { return problem_; }

 private:
  const Json& root_;
  std::optional<RequestProblem> problem_;
};

}  // namespace vantorel::service
