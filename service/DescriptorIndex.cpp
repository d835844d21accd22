/*
 * Keeps an in-memory copy of the registered descriptors by group name. Each group has its users, a
 * map from user name to slot, one flat float array holding dimensions_ floats per face, and
 * userOfFace giving each face's user slot. Load rebuilds every group from the database and swaps
 * them in. ReloadUser refreshes one user after a change, and RemoveGroup drops one group. Search
 * takes a shared lock and hands the asked-for groups to RankUsers, while writers take the lock
 * exclusively.
 */
#include "service/DescriptorIndex.h"

#include <cstring>
#include <mutex>

namespace vantorel::service {

// Face i occupies floats [i*dimensions_, (i+1)*dimensions_) and its user slot is userOfFace[i].
// The blob must be exactly dimensions_*sizeof(float) bytes, which both callers check.
void DescriptorIndex::AddFace(Group& group, std::size_t slot, const std::string& blob) {
  RegisteredFaces& faces = group.faces;
  const std::size_t end = faces.descriptors.size();
  faces.descriptors.resize(end + dimensions_);
  std::memcpy(faces.descriptors.data() + end, blob.data(), blob.size());
  faces.userOfFace.push_back(slot);
}

// The last face takes each removed one's place: the order of the others only
// breaks ties of equal distance.
void DescriptorIndex::RemoveFacesOf(Group& group, std::size_t slot) {
  RegisteredFaces& faces = group.faces;
  // After a swap the index is not advanced, because the face moved in may belong to the same user.
  // Example: slots [A,B,A] with A removed: A at 0 takes the last A, giving [A,B]; that A takes B,
  // giving [B]; B is kept.
  for (std::size_t face = 0; face < faces.userOfFace.size();) {
    if (faces.userOfFace[face] != slot) {
      ++face;
      continue;
    }
    const std::size_t last = faces.userOfFace.size() - 1;
    faces.userOfFace[face] = faces.userOfFace[last];
    // When face equals last, the move copies the row onto itself before the pop drops it.
    std::memmove(faces.descriptors.data() + face * dimensions_, faces.descriptors.data() + last * dimensions_,
                 dimensions_ * sizeof(float));
    faces.userOfFace.pop_back();
    faces.descriptors.resize(last * dimensions_);
  }
}

bool DescriptorIndex::Load(Database& db) {
  // The database lock is held for the whole read, but the index lock is taken only for the swap,
  // so searches keep using the old groups while loading runs.
  std::lock_guard dbLock(db.mutex());
  auto rows = db.Prepare(
      "SELECT g.name, u.name, u.info, d.vector FROM groups g JOIN users u ON u.group_id = g.id "
      "JOIN faces f ON f.user_id = u.id JOIN descriptors d ON d.face_id = f.id "
      "WHERE d.dimensions = ? ORDER BY g.id, u.id, f.id");
  rows.Bind(1, static_cast<std::int64_t>(dimensions_));
  std::map<std::string, Group> loaded;
  while (rows.Step()) {
    const std::string blob = rows.BlobAt(3);
    // Rows whose vector has another length are skipped.
    if (blob.size() != dimensions_ * sizeof(float)) continue;
    Group& group = loaded[rows.TextAt(0)];
    const std::string user = rows.TextAt(1);
    // A user's slot is the index in users at the moment the user is first seen; later rows for
    // that user reuse it.
    auto [slot, isNew] = group.slotOf.try_emplace(user, group.faces.users.size());
    if (isNew) group.faces.users.push_back({rows.TextAt(0), user, rows.TextAt(2)});
    AddFace(group, slot->second, blob);
  }
  // A failed read leaves the previous groups in place.
  if (!rows.ok()) return false;
  std::unique_lock lock(mutex_);
  groups_ = std::move(loaded);
  return true;
}

bool DescriptorIndex::ReloadUser(Database& db, const std::string& group, const std::string& user) {
  // This takes no database lock of its own; FaceLibrary::Add calls it while holding db.mutex().
  auto rows = db.Prepare(
      "SELECT u.info, d.vector FROM groups g JOIN users u ON u.group_id = g.id "
      "JOIN faces f ON f.user_id = u.id JOIN descriptors d ON d.face_id = f.id "
      "WHERE g.name = ? AND u.name = ? AND d.dimensions = ? ORDER BY f.id");
  rows.Bind(1, group).Bind(2, user).Bind(3, static_cast<std::int64_t>(dimensions_));
  std::string info;
  std::vector<std::string> blobs;
  while (rows.Step()) {
    // Every row is for the same user, so the info from the last row is kept. With no rows it stays
    // empty.
    info = rows.TextAt(0);
    if (std::string blob = rows.BlobAt(1); blob.size() == dimensions_ * sizeof(float)) blobs.push_back(std::move(blob));
  }
  if (!rows.ok()) return false;
  std::unique_lock lock(mutex_);
  const auto known = groups_.find(group);
  // A user who has no faces and is unknown to the index needs no entry, so no empty group or user
  // is created for them.
  if (blobs.empty() && (known == groups_.end() || !known->second.slotOf.count(user))) return true;
  Group& entry = groups_[group];
  auto [slot, isNew] = entry.slotOf.try_emplace(user, entry.faces.users.size());
  if (isNew) entry.faces.users.push_back({group, user, info});
  // The info is refreshed for a known user too.
  entry.faces.users[slot->second].userInfo = info;
  // All of the user's faces are dropped and re-added in face id order, so the index matches the
  // database after any change.
  RemoveFacesOf(entry, slot->second);
  for (const std::string& blob : blobs) AddFace(entry, slot->second, blob);
  return true;
}

void DescriptorIndex::RemoveGroup(const std::string& group) {
  std::unique_lock lock(mutex_);
  groups_.erase(group);
}

std::vector<UserMatch> DescriptorIndex::Search(const std::vector<std::string>& groups, const Descriptor& query,
                                               const FaceRecognizer& recognizer, std::size_t maxUsers) const {
  // A query of another length matches nothing.
  if (query.size() != dimensions_) return {};
  std::shared_lock lock(mutex_);
  std::vector<const RegisteredFaces*> searched;
  for (const std::string& name : groups)
    if (const auto group = groups_.find(name); group != groups_.end()) searched.push_back(&group->second.faces);
  return RankUsers(searched, query, recognizer, maxUsers);
}

}  // namespace vantorel::service
