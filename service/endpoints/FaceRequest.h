#pragma once
// Reads the JSON bodies of the search, multi-search, match, detect and
// user-add requests into checked values, or says which error code the request earns.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/Text.h"
#include "service/endpoints/RequestReading.h"
#include "service/store/ServiceError.h"
#include "service/recognition/FaceRecognizer.h"

namespace vantorel::service {

inline constexpr std::size_t kMaxGroupsPerSearch = 10;
inline constexpr int kMaxUsersPerReply = 20;
inline constexpr int kMaxFacesPerSearch = 10;
inline constexpr int kDefaultMatchThreshold = 80;
inline constexpr int kMaxFacesPerDetect = 50;

struct SearchRequest {
  Bytes picture;
  std::vector<std::string> groups;  // without repeats, in the order given
  QualityControl quality = QualityControl::None;
  int maxUsers = 1;
  int maxFaces = 1;                                // a multi-search's max_face_num
  double matchThreshold = kDefaultMatchThreshold;  // a multi-search's least score named
};

struct AddUserRequest {
  Bytes picture;
  std::string groupId;
  std::string userId;
  std::optional<std::string> userInfo;  // absent: an existing user keeps theirs
  QualityControl quality = QualityControl::None;
};

// One of the two pictures a match compares. Its face_type (LIVE, IDCARD,
// WATERMARK or CERT) is checked, and changes nothing.
struct MatchPicture {
  Bytes picture;
  QualityControl quality = QualityControl::None;
};

struct MatchRequest {
  MatchPicture first;
  MatchPicture second;
};

// What a detect's face_field asks to add to each face.
struct DetectFields {
  bool age = false;
  bool gender = false;
  bool expression = false;
  bool emotion = false;
  bool landmark = false;
  bool quality = false;
};

struct DetectRequest {
  Bytes picture;
  int maxFaces = 1;
  DetectFields fields;
};

std::variant<SearchRequest, RequestProblem> ParseSearchRequest(std::string_view body);
std::variant<SearchRequest, RequestProblem> ParseMultiSearchRequest(std::string_view body);
std::variant<AddUserRequest, RequestProblem> ParseAddUserRequest(std::string_view body);
std::variant<DetectRequest, RequestProblem> ParseDetectRequest(std::string_view body);
// A problem's message names the picture it is about: "the second picture: ...".
std::variant<MatchRequest, RequestProblem> ParseMatchRequest(std::string_view body);

}  // namespace vantorel::service
