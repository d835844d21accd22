#pragma once
// The JSON replies of the face endpoints. Every reply carries error_code,
// error_msg, log_id, timestamp, cached and result, in that order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "service/library/FaceMatching.h"
#include "service/endpoints/FaceRequest.h"
#include "service/endpoints/Json.h"
#include "service/store/ServiceError.h"
#include "service/recognition/FaceRecognizer.h"

namespace vantorel::service {

// A success reply with `result` as its "result".
std::string SuccessReply(Json result, std::int64_t now);
std::string ErrorReply(ServiceError error, std::string_view message, std::int64_t now);
std::string SearchReply(std::string_view faceToken, const std::vector<UserMatch>& users, std::int64_t now);

// A face of a multi-search and the users it matched, best first.
struct FaceMatches {
  std::string faceToken;
  FaceLocation location;
  std::vector<UserMatch> users;
};
std::string MultiSearchReply(const std::vector<FaceMatches>& faces, std::int64_t now);
// A face of a detect, read as the request asked.
struct ReadFace {
  std::string faceToken;
  FaceReading reading;
};
std::string DetectReply(const std::vector<ReadFace>& faces, const DetectFields& fields, std::int64_t now);
std::string MatchReply(double score, std::string_view firstToken, std::string_view secondToken, std::int64_t now);
// `faceCount`: how many faces the picture holds; the largest was registered.
std::string AddUserReply(std::string_view faceToken, const FaceLocation& location, int faceCount, std::int64_t now);

}  // namespace vantorel::service
