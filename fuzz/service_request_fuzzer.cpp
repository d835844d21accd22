// Arbitrary bytes as the body of every face request: the parsers must give
// a request or a problem, never crash, and what they accept must hold what
// their checks promise.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "service/endpoints/FaceRequest.h"
#include "service/endpoints/JsonReader.h"
#include "service/endpoints/JsonWriter.h"

using namespace vantorel::service;

namespace {

// Aborting turns a broken promise into a crash that the fuzzer records with its input.
void Require(bool condition) {
  if (!condition) std::abort();
}

// An accepted search must hold 1 to kMaxGroupsPerSearch groups, each a valid id, and a user count
// within 1..kMaxUsersPerReply. A refused one must explain itself.
void CheckSearch(std::string_view body) {
  const auto parsed = ParseSearchRequest(body);
  if (const auto* request = std::get_if<SearchRequest>(&parsed)) {
    Require(!request->groups.empty() && request->groups.size() <= kMaxGroupsPerSearch);
    for (const auto& group : request->groups) Require(IsValidId(group));
    Require(request->maxUsers >= 1 && request->maxUsers <= kMaxUsersPerReply);
  } else {
    Require(!std::get<RequestProblem>(parsed).message.empty());
  }
}

// Only accepted requests are checked here: their group, face and threshold bounds.
void CheckMultiSearch(std::string_view body) {
  const auto parsed = ParseMultiSearchRequest(body);
  if (const auto* request = std::get_if<SearchRequest>(&parsed)) {
    Require(!request->groups.empty() && request->groups.size() <= kMaxGroupsPerSearch);
    Require(request->maxFaces >= 1 && request->maxFaces <= kMaxFacesPerSearch);
    Require(request->matchThreshold >= 0 && request->matchThreshold <= 100);
  }
}

// Only the refusal side is checked: a problem must carry a message.
void CheckMatch(std::string_view body) {
  const auto parsed = ParseMatchRequest(body);
  if (const auto* problem = std::get_if<RequestProblem>(&parsed)) Require(!problem->message.empty());
}

void CheckDetect(std::string_view body) {
  const auto parsed = ParseDetectRequest(body);
  if (const auto* request = std::get_if<DetectRequest>(&parsed))
    Require(request->maxFaces >= 1 && request->maxFaces <= kMaxFacesPerDetect);
  else
    Require(!std::get<RequestProblem>(parsed).message.empty());
}

void CheckAddUser(std::string_view body) {
  const auto parsed = ParseAddUserRequest(body);
  if (const auto* request = std::get_if<AddUserRequest>(&parsed)) {
    Require(IsValidId(request->groupId) && IsValidId(request->userId));
    Require(!request->userInfo || request->userInfo->size() <= kMaxUserInfoBytes);
  }
}

// A string the parser accepts comes back unchanged through the writer.
void CheckStringRoundTrip(std::string_view body) {
  const auto value = ParseJson(body);
  // Anything that is not a string is skipped; only string values are round-tripped.
  if (!value || !value->is_string()) return;
  const auto again = ParseJson(WriteJson(*value));
  Require(again && *again == *value);
}

}  // namespace

// The same bytes go to every parser, and each check stands alone, so one input exercises all of
// them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  CheckSearch(body);
  CheckMultiSearch(body);
  CheckMatch(body);
  CheckDetect(body);
  CheckAddUser(body);
  CheckStringRoundTrip(body);
  return 0;
}
