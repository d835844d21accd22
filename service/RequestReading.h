#pragma once
// Reading the JSON object of a request body into checked values, keeping the
// first problem met: what every endpoint with a JSON body shares.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "service/JsonValue.h"
#include "service/ServiceError.h"

namespace vantorel::service {

struct RequestProblem {
  ServiceError error;
  std::string message;
};

// The problem of a body that is no JSON object.
extern const RequestProblem kNotAnObject;

// The body's JSON object; nothing when the body is no JSON object.
std::optional<JsonValue> ParseRequestBody(std::string_view body);

// Group and user ids: 1 to 48 ASCII letters, digits and underscores.
bool IsValidId(std::string_view id);

// Reads members of a request object and keeps the first problem it meets;
// once one is found, later reads give empty values and change nothing.
class MemberReader {
 public:
  explicit MemberReader(const JsonValue& root) : root_(root) {}

  // Missing members are reported before malformed ones, whatever their order.
  void RequireAll(std::initializer_list<std::string_view> names);
  // A required string member; absent, empty and non-string count as missing.
  std::string Required(std::string_view name);
  // A required id member (see IsValidId).
  std::string RequiredId(std::string_view name);
  std::optional<std::string> Optional(std::string_view name);
  // A whole number from `least` to `most`, as a number or a string of
  // digits; `absent` when the member is missing or null.
  long long Integer(std::string_view name, long long absent, long long least, long long most);

  const JsonValue* Find(std::string_view name) const { return root_.Find(name); }
  void Fail(ServiceError error, std::string message);
  const std::optional<RequestProblem>& problem() const { return problem_; }

 private:
  const JsonValue& root_;
  std::optional<RequestProblem> problem_;
};

}  // namespace vantorel::service
