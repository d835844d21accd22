/*
 * Reads a multi-search reply into its faces, each with its token, box and matched users, and reads
 * a match reply into its score.
 */
#include "face/FaceSearchReply.h"

#include "face/FacesetReply.h"
#include "json/JsonDocument.h"

namespace vantorel {
namespace {

std::vector<MatchedUser> ReadMatchedUsers(const JsonDocument& reply, const Text& face) {
  const Text path = face + ".user_list";
  std::vector<MatchedUser> users;
  // A face without a user_list array gets no users.
  const int count = ArrayLength(reply, path);
  for (int i = 0; i < count; ++i) {
    const Text user = ArrayItem(path, i);
    // A score that is no number reads as 0, as a missing one does.
    users.push_back({reply.GetText(user + ".group_id"), reply.GetText(user + ".user_id"),
                     reply.GetText(user + ".user_info"), ReadNumber(reply, user + ".score").value_or(0)});
  }
  return users;
}

}  // namespace

std::vector<FoundFace> ReadFoundFaces(const JsonDocument& reply) {
  const Text path = "result.face_list";
  std::vector<FoundFace> faces;
  // Unlike a detect reply, this one has no cap on the number of faces read.
  const int count = ArrayLength(reply, path);
  for (int i = 0; i < count; ++i) {
    const Text face = ArrayItem(path, i);
    faces.push_back({reply.GetText(face + ".face_token"), ReadFaceLocation(reply, face + ".location"),
                     ReadMatchedUsers(reply, face)});
  }
  return faces;
}

std::optional<double> ReadMatchScore(const JsonDocument& reply) {
  // A missing or non-number score gives nothing, so callers can tell no answer from a score of 0.
  return ReadNumber(reply, "result.score");
}

}  // namespace vantorel
