/*
 * Each management operation writes its request body as a JSON object, posts it to the named
 * library endpoint through the shared service client, and gives back the reply's status.
 * Operations with a result go through PostAndRead, which parses the reply once and reads the
 * result only on success; the others read only the status.
 */
#include "face/FaceLibraryClient.h"

#include "face/FaceServiceClient.h"
#include "face/JsonObjectWriter.h"
#include "json/JsonDocument.h"

namespace vantorel {

// The reply text is parsed only for its error code and message.
FacesetStatus FaceLibraryClient::Post(const char* operation, const Text& body) {
  return ReadReplyStatus(client_.PostFaceset(operation, body));
}

template <typename Reader>
auto FaceLibraryClient::PostAndRead(const char* operation, const Text& body, Reader read) {
  JsonDocument reply;
  reply.Parse(client_.PostFaceset(operation, body));
  // The value type is whatever the reader returns; it stays default-constructed, an empty list,
  // unless the status is a success.
  FacesetResult<decltype(read(reply))> result{ReadStatus(reply), {}};
  if (result.succeeded()) result.value = read(reply);
  return result;
}

FacesetResult<std::vector<Text>> FaceLibraryClient::ListGroups(int start, int length) {
  // The page bounds go to the service as given, with no limit applied here.
  const Text body = JsonObjectWriter().Add("start", start).Add("length", length).Finish();
  return PostAndRead("group/getlist", body,
                     [](const JsonDocument& reply) { return ReadTextList(reply, "result.group_id_list"); });
}

FacesetStatus FaceLibraryClient::AddGroup(const Text& groupId) {
  return Post("group/add", JsonObjectWriter().Add("group_id", groupId).Finish());
}

FacesetStatus FaceLibraryClient::DeleteGroup(const Text& groupId) {
  return Post("group/delete", JsonObjectWriter().Add("group_id", groupId).Finish());
}

FacesetResult<std::vector<Text>> FaceLibraryClient::ListUsers(const Text& groupId, int start, int length) {
  const Text body = JsonObjectWriter().Add("group_id", groupId).Add("start", start).Add("length", length).Finish();
  return PostAndRead("group/getusers", body,
                     [](const JsonDocument& reply) { return ReadTextList(reply, "result.user_id_list"); });
}

FacesetResult<std::vector<UserRecord>> FaceLibraryClient::GetUser(const Text& groupId, const Text& userId) {
  const Text body = JsonObjectWriter().Add("group_id", groupId).Add("user_id", userId).Finish();
  // ReadUserList reads each entry of result.user_list into a group id and user info.
  return PostAndRead("user/get", body, ReadUserList);
}

FacesetStatus FaceLibraryClient::UpdateUser(const Text& groupId, const Text& userId, const Text& userInfo) {
  return Post("user/update",
              JsonObjectWriter().Add("group_id", groupId).Add("user_id", userId).Add("user_info", userInfo).Finish());
}

FacesetStatus FaceLibraryClient::DeleteUser(const Text& groupId, const Text& userId) {
  return Post("user/delete", JsonObjectWriter().Add("group_id", groupId).Add("user_id", userId).Finish());
}

// The arguments map as userId, then the source to src_group_id and the target to dst_group_id.
FacesetStatus FaceLibraryClient::CopyUser(const Text& userId, const Text& sourceGroupId, const Text& targetGroupId) {
  return Post("user/copy", JsonObjectWriter()
                               .Add("user_id", userId)
                               .Add("src_group_id", sourceGroupId)
                               .Add("dst_group_id", targetGroupId)
                               .Finish());
}

FacesetResult<std::vector<FaceRecord>> FaceLibraryClient::ListFaces(const Text& groupId, const Text& userId) {
  const Text body = JsonObjectWriter().Add("group_id", groupId).Add("user_id", userId).Finish();
  // ReadFaceList also decodes each thumbnail; one that fails to decode is left empty.
  return PostAndRead("face/getlist", body, ReadFaceList);
}

// The face is named by its face_token, as ListFaces gives it.
FacesetStatus FaceLibraryClient::DeleteFace(const Text& groupId, const Text& userId, const Text& faceToken) {
  return Post("face/delete",
              JsonObjectWriter().Add("group_id", groupId).Add("user_id", userId).Add("face_token", faceToken).Finish());
}

}  // namespace vantorel
