#include "service/endpoints/FaceReply.h"

#include "service/security/Crypto.h"
#include "service/endpoints/JsonWriter.h"

namespace vantorel::service {
namespace {

std::string Reply(ServiceError error, std::string_view message, Json result, std::int64_t now) {
  return WriteJson({{"error_code", CodeOf(error)},
                    {"error_msg", message},
                    {"log_id", RandomJsonSafeInteger()},
                    {"timestamp", now},
                    {"cached", 0},
                    {"result", std::move(result)}});
}

Json UserListJson(const std::vector<UserMatch>& users) {
  Json userList = Json::array();
  for (const UserMatch& user : users)
    userList.push_back({{"group_id", user.groupId},
                        {"user_id", user.userId},
                        {"user_info", user.userInfo},
                        {"score", TwoDecimals(user.score)}});
  return userList;
}

Json LocationJson(const FaceLocation& location) {
  return {{"left", TwoDecimals(location.left)},
          {"top", TwoDecimals(location.top)},
          {"width", TwoDecimals(location.width)},
          {"height", TwoDecimals(location.height)},
          {"rotation", location.rotation}};
}

}  // namespace

std::string SuccessReply(Json result, std::int64_t now) {
  return Reply(ServiceError::None, DefaultMessageOf(ServiceError::None), std::move(result), now);
}

std::string ErrorReply(ServiceError error, std::string_view message, std::int64_t now) {
  return Reply(error, message, nullptr, now);
}

std::string SearchReply(std::string_view faceToken, const std::vector<UserMatch>& users, std::int64_t now) {
  return SuccessReply({{"face_token", faceToken}, {"user_list", UserListJson(users)}}, now);
}

std::string MultiSearchReply(const std::vector<FaceMatches>& faces, std::int64_t now) {
  Json faceList = Json::array();
  for (const FaceMatches& face : faces)
    faceList.push_back({{"face_token", face.faceToken},
                        {"location", LocationJson(face.location)},
                        {"user_list", UserListJson(face.users)}});
  return SuccessReply({{"face_num", faces.size()}, {"face_list", std::move(faceList)}}, now);
}

std::string MatchReply(double score, std::string_view firstToken, std::string_view secondToken, std::int64_t now) {
  return SuccessReply({{"score", TwoDecimals(score)},
                       {"face_list", Json::array({Json{{"face_token", firstToken}}, Json{{"face_token", secondToken}}})}},
                      now);
}

std::string AddUserReply(std::string_view faceToken, const FaceLocation& location, int faceCount, std::int64_t now) {
  return SuccessReply(
      {{"face_token", faceToken}, {"location", LocationJson(location)}, {"face_num", faceCount}}, now);
}

}  // namespace vantorel::service
