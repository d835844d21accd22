#pragma once
// What a reply of the face library endpoints says: its error code and
// message, and the lists its result holds.
#include <optional>
#include <vector>

#include "base/Text.h"

namespace vantorel {

class JsonDocument;

struct FacesetStatus {
  // The "error_code" member's JSON text: "0" on success, empty when the
  // reply had none (no reply at all, or not the service's envelope).
  Text errorCode;
  Text errorMessage;

  bool succeeded() const { return errorCode == "0"; }
};

template <typename Value>
struct FacesetResult {
  FacesetStatus status;
  Value value{};

  bool succeeded() const { return status.succeeded(); }
};

struct UserRecord {
  Text groupId;
  Text userInfo;
};

struct FaceRecord {
  Text faceToken;
  Text createdAt;   // "YYYY-MM-DD HH:MM:SS"
  Bytes thumbnail;  // JPEG; empty for faces kept before thumbnails were
};

// The status of a reply already loaded into `reply`.
FacesetStatus ReadStatus(const JsonDocument& reply);
// The status of a reply text.
FacesetStatus ReadReplyStatus(const Text& reply);

// How many elements the array at `path` holds; 0 when there is none.
int ArrayLength(const JsonDocument& reply, const Text& path);
// The path of the element `index` of the array at `arrayPath`.
Text ArrayItem(const Text& arrayPath, int index);
// The number at `path`; nothing when the member is no number.
std::optional<double> ReadNumber(const JsonDocument& reply, const Text& path);
// The strings of the array at `path`; empty when there is none.
std::vector<Text> ReadTextList(const JsonDocument& reply, const Text& path);
std::vector<UserRecord> ReadUserList(const JsonDocument& reply);
std::vector<FaceRecord> ReadFaceList(const JsonDocument& reply);

}  // namespace vantorel
