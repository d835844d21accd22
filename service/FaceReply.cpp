/*
 * Builds the JSON text of service replies. Every reply starts with the same members (error code
 * and message, a random log id, the time and cached) and then the "result" key. An error puts null
 * there. SuccessHead returns the writer right after that key, and its caller must write exactly
 * one value and then close the outer object.
 */
#include "service/FaceReply.h"

#include "service/Crypto.h"
#include "service/JsonWriter.h"

namespace vantorel::service {
namespace {

// Opens the reply object and writes the members before "result".
JsonWriter ReplyHead(ServiceError error, std::string_view message, std::int64_t now) {
  JsonWriter json;
  // cached is always 0, and log_id is drawn anew for each reply.
  json.BeginObject()
      .Key("error_code").Integer(CodeOf(error))
      .Key("error_msg").String(message)
      .Key("log_id").Integer(RandomJsonSafeInteger())
      .Key("timestamp").Integer(now)
      .Key("cached").Integer(0)
      .Key("result");
  return json;
}

}  // namespace

JsonWriter SuccessHead(std::int64_t now) { return ReplyHead(ServiceError::None, DefaultMessageOf(ServiceError::None), now); }

std::string ErrorReply(ServiceError error, std::string_view message, std::int64_t now) {
  // The null result is followed by the close of the reply object.
  return ReplyHead(error, message, now).Null().EndObject().text();
}

std::string SearchReply(std::string_view faceToken, const std::vector<UserMatch>& users, std::int64_t now) {
  JsonWriter json = SuccessHead(now);
  json.BeginObject().Key("face_token").String(faceToken).Key("user_list").BeginArray();
  for (const UserMatch& user : users) {
    json.BeginObject()
        .Key("group_id").String(user.groupId)
        .Key("user_id").String(user.userId)
        .Key("user_info").String(user.userInfo)
        .Key("score").Number(user.score)
        .EndObject();
  }
  // The three closes end the user list, the result object and the reply object.
  return json.EndArray().EndObject().EndObject().text();
}

std::string AddUserReply(std::string_view faceToken, const FaceLocation& location, std::int64_t now) {
  JsonWriter json = SuccessHead(now);
  json.BeginObject()
      .Key("face_token").String(faceToken)
      .Key("location").BeginObject()
      .Key("left").Number(location.left)
      .Key("top").Number(location.top)
      .Key("width").Number(location.width)
      .Key("height").Number(location.height)
      .Key("rotation").Integer(location.rotation)
      .EndObject();
  // The location object was closed inside the chain, so these two closes end the result and the
  // reply.
  return json.EndObject().EndObject().text();
}

}  // namespace vantorel::service
