/*
 * Registers a face in the database and then brings the descriptor index up to date. Add holds the
 * database mutex and one transaction while it gets or creates the group row and the user row,
 * reads the user's stored descriptors for the duplicate check and the per-user cap, and inserts
 * the face and its descriptor. Only after the commit is the user reloaded into the index.
 * Descriptors are stored as the raw bytes of their floats.
 */
#include "service/FaceLibrary.h"

#include <cstring>

namespace vantorel::service {
namespace {

// The floats are copied byte for byte in the machine's own order; DescriptorFromBlob reverses
// this.
std::string DescriptorBlob(const Descriptor& descriptor) {
  std::string blob(descriptor.size() * sizeof(float), '\0');
  std::memcpy(blob.data(), descriptor.data(), blob.size());
  return blob;
}

Descriptor DescriptorFromBlob(const std::string& blob) {
  // Bytes that do not fill a whole float are dropped: a 10-byte blob gives 2 floats.
  Descriptor descriptor(blob.size() / sizeof(float));
  std::memcpy(descriptor.data(), blob.data(), descriptor.size() * sizeof(float));
  return descriptor;
}

}  // namespace

std::optional<std::int64_t> FaceLibrary::GroupRow(const std::string& name, std::int64_t now) {
  // INSERT OR IGNORE followed by the SELECT yields the group's id both when the insert adds the
  // row and when it is ignored.
  if (!db_.Prepare("INSERT OR IGNORE INTO groups(name, created) VALUES(?, ?)").Bind(1, name).Bind(2, now).Run())
    return std::nullopt;
  auto query = db_.Prepare("SELECT id FROM groups WHERE name = ?");
  query.Bind(1, name);
  if (!query.Step()) return std::nullopt;
  return query.Integer(0);
}

std::optional<std::int64_t> FaceLibrary::UserRow(std::int64_t group, const NewFace& face) {
  // A new user gets the given info, or "" when none is given. An existing user's info is changed
  // only by the UPDATE below, and only when info was given.
  if (!db_.Prepare("INSERT OR IGNORE INTO users(group_id, name, info) VALUES(?, ?, ?)")
           .Bind(1, group)
           .Bind(2, face.userId)
           .Bind(3, face.userInfo.value_or(""))
           .Run())
    return std::nullopt;
  auto query = db_.Prepare("SELECT id FROM users WHERE group_id = ? AND name = ?");
  query.Bind(1, group).Bind(2, face.userId);
  if (!query.Step()) return std::nullopt;
  const std::int64_t user = query.Integer(0);
  if (face.userInfo &&
      !db_.Prepare("UPDATE users SET info = ? WHERE id = ?").Bind(1, *face.userInfo).Bind(2, user).Run())
    return std::nullopt;
  return user;
}

std::vector<Descriptor> FaceLibrary::DescriptorsOf(std::int64_t user) {
  auto query = db_.Prepare(
      "SELECT d.vector FROM faces f JOIN descriptors d ON d.face_id = f.id WHERE f.user_id = ? ORDER BY f.id");
  query.Bind(1, user);
  std::vector<Descriptor> descriptors;
  while (query.Step()) descriptors.push_back(DescriptorFromBlob(query.BlobAt(0)));
  return descriptors;
}

bool FaceLibrary::InsertFace(std::int64_t user, const NewFace& face) {
  const FaceLocation& at = face.location;
  const bool inserted =
      db_.Prepare(
             "INSERT INTO faces(user_id, face_token, left, top, width, height, rotation, created, thumbnail) "
             "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)")
          .Bind(1, user)
          .Bind(2, face.faceToken)
          .Bind(3, at.left)
          .Bind(4, at.top)
          .Bind(5, at.width)
          .Bind(6, at.height)
          .Bind(7, static_cast<std::int64_t>(at.rotation))
          .Bind(8, face.created)
          .BindBlob(9, face.thumbnail.data(), face.thumbnail.size())
          .Run();
  if (!inserted) return false;
  const std::string blob = DescriptorBlob(face.descriptor);
  // LastInsertId is read right after the face insert, with no other insert between them, so it is
  // the new face's id.
  return db_.Prepare("INSERT INTO descriptors(face_id, dimensions, vector) VALUES(?, ?, ?)")
      .Bind(1, db_.LastInsertId())
      .Bind(2, static_cast<std::int64_t>(face.descriptor.size()))
      .BindBlob(3, blob.data(), blob.size())
      .Run();
}

AddOutcome FaceLibrary::Add(const NewFace& face, const std::function<bool(const Descriptor&)>& isSameFace) {
  std::lock_guard lock(db_.mutex());
  Transaction transaction(db_);
  if (!transaction.started()) return AddOutcome::StorageFailed;
  const auto group = GroupRow(face.groupId, face.created);
  const auto user = group ? UserRow(*group, face) : std::nullopt;
  if (!user) return AddOutcome::StorageFailed;
  const std::vector<Descriptor> held = DescriptorsOf(*user);
  // Only descriptors of the same length are passed to isSameFace.
  for (const Descriptor& descriptor : held)
    if (descriptor.size() == face.descriptor.size() && isSameFace(descriptor)) return AddOutcome::AlreadyRegistered;
  // The duplicate check comes before the cap, so a user at the cap who sends a face already held
  // gets AlreadyRegistered, not UserFull.
  if (static_cast<std::int64_t>(held.size()) >= kMaxFacesPerUser) return AddOutcome::UserFull;
  if (!InsertFace(*user, face) || !transaction.Commit()) return AddOutcome::StorageFailed;
  // Committed: a failed read leaves the face out of searches until the next
  // start, which is told in the reply as a storage failure.
  return index_.ReloadUser(db_, face.groupId, face.userId) ? AddOutcome::Added : AddOutcome::StorageFailed;
}

}  // namespace vantorel::service
