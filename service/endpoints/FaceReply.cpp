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

}  // namespace

std::string SuccessReply(Json result, std::int64_t now) {
  return Reply(ServiceError::None, DefaultMessageOf(ServiceError::None), std::move(result), now);
}

std::string ErrorReply(ServiceError error, std::string_view message, std::int64_t now) {
  return Reply(error, message, nullptr, now);
}

std::string SearchReply(std::string_view faceToken, const std::vector<UserMatch>& users, std::int64_t now) {
  Json userList = Json::array();
  for (const UserMatch& user : users)
    userList.push_back({{"group_id", user.groupId},
                        {"user_id", user.userId},
                        {"user_info", user.userInfo},
                        {"score", TwoDecimals(user.score)}});
  return SuccessReply({{"face_token", faceToken}, {"user_list", std::move(userList)}}, now);
}

std::string AddUserReply(std::string_view faceToken, const FaceLocation& location, int faceCount, std::int64_t now) {
  const Json place = {{"left", TwoDecimals(location.left)},
                      {"top", TwoDecimals(location.top)},
                      {"width", TwoDecimals(location.width)},
                      {"height", TwoDecimals(location.height)},
                      {"rotation", location.rotation}};
  return SuccessReply({{"face_token", faceToken}, {"location", place}, {"face_num", faceCount}}, now);
}

}  // namespace vantorel::service
