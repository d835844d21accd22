#pragma once
// A face to register, and what became of it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Text.h"
#include "service/recognition/FaceRecognizer.h"

namespace vantorel::service {

struct NewFace {
  std::string groupId;
  std::string userId;
  std::optional<std::string> userInfo;  // absent: an existing user keeps theirs
  std::string faceToken;
  Descriptor descriptor;
  FaceLocation location;
  std::int64_t created = 0;  // seconds since the epoch
  Bytes thumbnail;           // JPEG of the face, for listing it
};

enum class AddOutcome { Added, AlreadyRegistered, UserFull, StorageFailed };

// The library's rules for a user's faces, which the store applies inside its
// transaction: given the descriptors the user holds, whether the new face may
// be added (Added), is held already, or finds the user full.
using FaceAdmission = std::function<AddOutcome(const std::vector<Descriptor>& held)>;

}  // namespace vantorel::service
