#include "face/FaceSearchReply.h"

#include <cmath>
#include <string>

#include "face/FacesetReply.h"
#include "json/JsonDocument.h"

namespace vantorel {
namespace {

Text Item(const Text& arrayPath, int index) { return arrayPath + "[" + std::to_string(index) + "]"; }

// A member that is no number reads as 0, as a missing one does.
double Number(const JsonDocument& reply, const Text& path) {
  return reply.GetType(path) == JsonValueType::Number ? reply.GetNumber(path) : 0;
}

std::vector<MatchedUser> ReadMatchedUsers(const JsonDocument& reply, const Text& face) {
  const Text path = face + ".user_list";
  std::vector<MatchedUser> users;
  const int count = ArrayLength(reply, path);
  for (int i = 0; i < count; ++i) {
    const Text user = Item(path, i);
    users.push_back({reply.GetText(user + ".group_id"), reply.GetText(user + ".user_id"),
                     reply.GetText(user + ".user_info"), Number(reply, user + ".score")});
  }
  return users;
}

}  // namespace

std::vector<FoundFace> ReadFoundFaces(const JsonDocument& reply) {
  const Text path = "result.face_list";
  std::vector<FoundFace> faces;
  const int count = ArrayLength(reply, path);
  for (int i = 0; i < count; ++i) {
    const Text face = Item(path, i);
    const Text place = face + ".location";
    faces.push_back({reply.GetText(face + ".face_token"), Number(reply, place + ".left"), Number(reply, place + ".top"),
                     Number(reply, place + ".width"), Number(reply, place + ".height"),
                     static_cast<int>(std::lround(Number(reply, place + ".rotation"))), ReadMatchedUsers(reply, face)});
  }
  return faces;
}

std::optional<double> ReadMatchScore(const JsonDocument& reply) {
  if (reply.GetType("result.score") != JsonValueType::Number) return std::nullopt;
  return reply.GetNumber("result.score");
}

}  // namespace vantorel
