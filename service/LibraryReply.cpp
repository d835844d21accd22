/*
 * Builds the JSON bodies of the library endpoints' replies. Each one starts from SuccessHead,
 * writes its result, and closes with one more EndObject than it opened, which closes the object
 * SuccessHead left open.
 */
#include "service/LibraryReply.h"

#include <ctime>

#include "service/Crypto.h"
#include "service/FaceReply.h"
#include "service/JsonWriter.h"
#include "service/ServiceError.h"

namespace vantorel::service {
namespace {

// "YYYY-MM-DD HH:MM:SS" in UTC.
std::string DateTimeText(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  // A 32-byte buffer holds the 19 characters of a four-digit year; for 0 the text is "1970-01-01
  // 00:00:00".
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

}  // namespace

// The result is JSON null.
std::string DoneReply(std::int64_t now) { return SuccessHead(now).Null().EndObject().text(); }

std::string NameListReply(std::string_view listName, const std::vector<std::string>& names, std::int64_t now) {
  JsonWriter json = SuccessHead(now);
  json.BeginObject().Key(listName).BeginArray();
  for (const std::string& name : names) json.String(name);
  return json.EndArray().EndObject().EndObject().text();
}

std::string UserReply(std::string_view groupId, std::string_view userInfo, std::int64_t now) {
  JsonWriter json = SuccessHead(now);
  json.BeginObject().Key("user_list").BeginArray();
  json.BeginObject().Key("group_id").String(groupId).Key("user_info").String(userInfo).EndObject();
  return json.EndArray().EndObject().EndObject().text();
}

std::string FaceListReply(const std::vector<StoredFace>& faces, std::int64_t now) {
  JsonWriter json = SuccessHead(now);
  json.BeginObject().Key("face_list").BeginArray();
  // The thumbnail's raw bytes go out as base64, so a face with no thumbnail gives an empty string.
  for (const StoredFace& face : faces)
    json.BeginObject()
        .Key("face_token").String(face.faceToken)
        .Key("ctime").String(DateTimeText(face.created))
        .Key("thumbnail").String(Base64Encode(std::string_view(reinterpret_cast<const char*>(face.thumbnail.data()), face.thumbnail.size())))
        .EndObject();
  return json.EndArray().EndObject().EndObject().text();
}

}  // namespace vantorel::service
