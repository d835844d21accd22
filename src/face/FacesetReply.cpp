/*
 * Reads the envelope and result lists of face library replies by building member paths such as
 * result.user_list[2].group_id and asking the JSON document for each. Every list reader checks
 * that an array is there first, so a missing or mistyped list reads as empty.
 */
#include "face/FacesetReply.h"

#include <string>

#include "base/Base64.h"
#include "json/JsonDocument.h"

namespace vantorel {
namespace {

Text Element(const Text& arrayPath, int index, const char* member) {
  return ArrayItem(arrayPath, index) + "." + member;
}

}  // namespace

int ArrayLength(const JsonDocument& reply, const Text& path) {
  // Checking the type first keeps GetCount from being asked about a non-array.
  return reply.GetType(path) == JsonValueType::Array ? reply.GetCount(path) : 0;
}

Text ArrayItem(const Text& arrayPath, int index) { return arrayPath + "[" + std::to_string(index) + "]"; }

std::optional<double> ReadNumber(const JsonDocument& reply, const Text& path) {
  if (reply.GetType(path) != JsonValueType::Number) return std::nullopt;
  return reply.GetNumber(path);
}

// The code is read as JSON text, so the string "0" is no success.
FacesetStatus ReadStatus(const JsonDocument& reply) {
  return {reply.GetJson("error_code"), reply.GetText("error_msg")};
}

FacesetStatus ReadReplyStatus(const Text& reply) {
  JsonDocument document;
  // A text that fails to parse leaves the code empty, which succeeded() counts as a failure.
  document.Parse(reply);
  return ReadStatus(document);
}

std::vector<Text> ReadTextList(const JsonDocument& reply, const Text& path) {
  std::vector<Text> items;
  const int count = ArrayLength(reply, path);
  // Each element is read with GetText, whatever its type.
  for (int i = 0; i < count; ++i) items.push_back(reply.GetText(ArrayItem(path, i)));
  return items;
}

std::vector<UserRecord> ReadUserList(const JsonDocument& reply) {
  const Text path = "result.user_list";
  std::vector<UserRecord> users;
  const int count = ArrayLength(reply, path);
  for (int i = 0; i < count; ++i)
    users.push_back({reply.GetText(Element(path, i, "group_id")), reply.GetText(Element(path, i, "user_info"))});
  return users;
}

// A thumbnail that is no base64 counts as missing: the face is listed all the same.
std::vector<FaceRecord> ReadFaceList(const JsonDocument& reply) {
  const Text path = "result.face_list";
  std::vector<FaceRecord> faces;
  const int count = ArrayLength(reply, path);
  for (int i = 0; i < count; ++i) {
    FaceRecord face{reply.GetText(Element(path, i, "face_token")), reply.GetText(Element(path, i, "ctime")), {}};
    // Decoding happens here, so callers get raw JPEG bytes.
    face.thumbnail = DecodeBase64(reply.GetText(Element(path, i, "thumbnail"))).value_or(Bytes{});
    faces.push_back(std::move(face));
  }
  return faces;
}

}  // namespace vantorel
