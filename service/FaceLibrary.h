#pragma once
// Registering faces: groups, their users and each user's faces with
// descriptors, kept in the service's database and its descriptor index.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "service/Database.h"
#include "service/DescriptorIndex.h"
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

class FaceLibrary {
 public:
  FaceLibrary(Database& db, DescriptorIndex& index) : db_(db), index_(index) {}

  // Creates the group and the user when new. `isSameFace` tells whether a
  // face the user holds already is this one; the check and the insert are
  // one transaction, so parallel requests cannot both add the same face.
  AddOutcome Add(const NewFace& face, const std::function<bool(const Descriptor&)>& isSameFace);

 private:
  std::optional<std::int64_t> GroupRow(const std::string& name, std::int64_t now);
  std::optional<std::int64_t> UserRow(std::int64_t group, const NewFace& face);
  std::vector<Descriptor> DescriptorsOf(std::int64_t user);
  bool InsertFace(std::int64_t user, const NewFace& face);

  Database& db_;
  DescriptorIndex& index_;
};

}  // namespace vantorel::service
