/*
 * Builds the face-library success replies through SuccessReply, each wrapping its data under one
 * named member of the result.
 */
#include "service/endpoints/LibraryReply.h"

#include "base/Base64.h"
#include "base/UtcTime.h"
#include "service/endpoints/FaceReply.h"
#include "service/store/ServiceError.h"

namespace vantorel::service {
namespace {

// A face's creation time in seconds, written in UTC as year-month-day hours:minutes:seconds.
std::string DateTimeText(std::int64_t seconds) { return UtcText(seconds, "%Y-%m-%d %H:%M:%S"); }

}  // namespace

std::string DoneReply(std::int64_t now) { return SuccessReply(nullptr, now); }

std::string NameListReply(std::string_view listName, const std::vector<std::string>& names, std::int64_t now) {
  return SuccessReply({{listName, names}}, now);
}

std::string UserReply(std::string_view groupId, std::string_view userInfo, std::int64_t now) {
  const Json user = {{"group_id", groupId}, {"user_info", userInfo}};
  // A single user still goes out inside a one-element user_list array.
  return SuccessReply({{"user_list", Json::array({user})}}, now);
}

std::string FaceListReply(const std::vector<StoredFace>& faces, std::int64_t now) {
  Json faceList = Json::array();
  for (const StoredFace& face : faces) {
    // The stored thumbnail bytes are viewed as characters so they can be Base64-encoded into the
    // reply.
    const std::string_view thumbnail(reinterpret_cast<const char*>(face.thumbnail.data()), face.thumbnail.size());
    faceList.push_back({{"face_token", face.faceToken},
                        {"ctime", DateTimeText(face.created)},
                        {"thumbnail", EncodeBase64(thumbnail)}});
  }
  return SuccessReply({{"face_list", std::move(faceList)}}, now);
}

}  // namespace vantorel::service
