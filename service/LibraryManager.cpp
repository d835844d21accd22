/*
 * Carries out the library's group, user and face operations on the database behind `db_`, each
 * under the database mutex; those that delete or copy run in one transaction. GroupRows and
 * UserRows turn names into row ids or into GroupMissing, UserMissing or Internal, and the public
 * methods return that error unchanged. After a committed change the in-memory descriptor index is
 * brought in line: DeleteGroup drops the group, and the user operations reload the user from the
 * database. Deletions commit through CommitDeletion, which then asks the database to forget the
 * deleted content.
 */
#include "service/LibraryManager.h"

#include <mutex>
#include <set>

#include "service/FaceMatching.h"

namespace vantorel::service {
namespace {

// Collects column 0 of every row. If a step stopped on a failure rather than at the end, the
// listing is marked Internal, and the names read so far are kept.
Listing<std::string> Names(Statement& query) {
  Listing<std::string> names;
  while (query.Step()) names.items.push_back(query.TextAt(0));
  if (!query.ok()) names.error = ServiceError::Internal;
  return names;
}

ServiceError Ran(bool ok) { return ok ? ServiceError::None : ServiceError::Internal; }

}  // namespace

LibraryManager::Rows LibraryManager::GroupRows(const std::string& group) {
  auto query = db_.Prepare("SELECT id FROM groups WHERE name = ?");
  query.Bind(1, group);
  // A false Step with ok() means no row matched, so the name is unknown. Otherwise the query
  // itself failed.
  if (!query.Step()) return {query.ok() ? ServiceError::GroupMissing : ServiceError::Internal};
  return {ServiceError::None, query.Integer(0)};
}

LibraryManager::Rows LibraryManager::UserRows(const std::string& group, const std::string& user) {
  Rows rows = GroupRows(group);
  if (rows.error != ServiceError::None) return rows;
  auto query = db_.Prepare("SELECT id FROM users WHERE group_id = ? AND name = ?");
  query.Bind(1, rows.group).Bind(2, user);
  if (!query.Step()) return {query.ok() ? ServiceError::UserMissing : ServiceError::Internal};
  rows.user = query.Integer(0);
  return rows;
}

bool LibraryManager::DeleteFacesOfUsers(const char* userCondition, std::int64_t value) {
  const std::string faces = std::string("SELECT id FROM faces WHERE user_id IN (SELECT id FROM users WHERE ") +
                            userCondition + ")";
  // Descriptors are deleted first because they are found through the faces rows, and deleting the
  // faces first would leave no face ids to select them by. `userCondition` holds one placeholder,
  // bound to `value` in both statements, e.g. "group_id = ?" with the group's row id.
  return db_.Prepare("DELETE FROM descriptors WHERE face_id IN (" + faces + ")").Bind(1, value).Run() &&
         db_.Prepare("DELETE FROM faces WHERE id IN (" + faces + ")").Bind(1, value).Run();
}

ServiceError LibraryManager::CommitDeletion(Transaction& transaction) {
  if (!transaction.Commit()) return ServiceError::Internal;
  // The deletion holds once committed; a log that cannot be emptied now is
  // emptied by a later deletion or checkpoint.
  db_.ForgetDeleted();
  return ServiceError::None;
}

ServiceError LibraryManager::Reindexed(const std::string& group, const std::string& user) {
  return Ran(index_.ReloadUser(db_, group, user));
}

ServiceError LibraryManager::AddGroup(const std::string& group, std::int64_t now) {
  std::lock_guard lock(db_.mutex());
  if (!db_.Prepare("INSERT OR IGNORE INTO groups(name, created) VALUES(?, ?)").Bind(1, group).Bind(2, now).Run())
    return ServiceError::Internal;
  // INSERT OR IGNORE changes no row when the name is already taken, so one changed row tells a new
  // group from an existing one.
  return db_.Changes() == 1 ? ServiceError::None : ServiceError::GroupExists;
}

ServiceError LibraryManager::DeleteGroup(const std::string& group) {
  std::lock_guard lock(db_.mutex());
  Transaction transaction(db_);
  if (!transaction.started()) return ServiceError::Internal;
  const Rows rows = GroupRows(group);
  if (rows.error != ServiceError::None) return rows.error;
  // Children go before their parents: faces with their descriptors first, then the users, then the
  // group row.
  const bool deleted = DeleteFacesOfUsers("group_id = ?", rows.group) &&
                       db_.Prepare("DELETE FROM users WHERE group_id = ?").Bind(1, rows.group).Run() &&
                       db_.Prepare("DELETE FROM groups WHERE id = ?").Bind(1, rows.group).Run();
  if (!deleted) return ServiceError::Internal;
  const ServiceError error = CommitDeletion(transaction);
  // The index drops the group only after the commit, so it never loses faces the database still
  // holds.
  if (error == ServiceError::None) index_.RemoveGroup(group);
  return error;
}

Listing<std::string> LibraryManager::Groups(Page page) {
  std::lock_guard lock(db_.mutex());
  // Ordered by id so pages follow creation order; Page{200, 100} gives the 201st to the 300th
  // group.
  auto query = db_.Prepare("SELECT name FROM groups ORDER BY id LIMIT ? OFFSET ?");
  query.Bind(1, page.length).Bind(2, page.start);
  return Names(query);
}

Listing<std::string> LibraryManager::UsersOf(const std::string& group, Page page) {
  std::lock_guard lock(db_.mutex());
  const Rows rows = GroupRows(group);
  if (rows.error != ServiceError::None) return {rows.error, {}};
  auto query = db_.Prepare("SELECT name FROM users WHERE group_id = ? ORDER BY id LIMIT ? OFFSET ?");
  query.Bind(1, rows.group).Bind(2, page.length).Bind(3, page.start);
  return Names(query);
}

Listing<std::string> LibraryManager::UserInfo(const std::string& group, const std::string& user) {
  std::lock_guard lock(db_.mutex());
  const Rows rows = UserRows(group, user);
  if (rows.error != ServiceError::None) return {rows.error, {}};
  auto query = db_.Prepare("SELECT info FROM users WHERE id = ?");
  query.Bind(1, rows.user);
  return Names(query);
}

ServiceError LibraryManager::UpdateUser(const std::string& group, const std::string& user, const std::string& info) {
  std::lock_guard lock(db_.mutex());
  const Rows rows = UserRows(group, user);
  if (rows.error != ServiceError::None) return rows.error;
  if (!db_.Prepare("UPDATE users SET info = ? WHERE id = ?").Bind(1, info).Bind(2, rows.user).Run())
    return ServiceError::Internal;
  // No transaction is needed here because the single UPDATE is the whole change; the index then
  // reloads the user to pick up the new info.
  return Reindexed(group, user);
}

ServiceError LibraryManager::DeleteUser(const std::string& group, const std::string& user) {
  std::lock_guard lock(db_.mutex());
  Transaction transaction(db_);
  if (!transaction.started()) return ServiceError::Internal;
  const Rows rows = UserRows(group, user);
  if (rows.error != ServiceError::None) return rows.error;
  const bool deleted = DeleteFacesOfUsers("id = ?", rows.user) &&
                       db_.Prepare("DELETE FROM users WHERE id = ?").Bind(1, rows.user).Run();
  if (!deleted) return ServiceError::Internal;
  const ServiceError error = CommitDeletion(transaction);
  // The reload runs only after the commit, when the database no longer holds the user.
  return error == ServiceError::None ? Reindexed(group, user) : error;
}

bool LibraryManager::CopyFaces(std::int64_t fromUser, std::int64_t toUser, ServiceError& error) {
  // `held` starts as the target user's face tokens, so faces already there are skipped and also
  // count toward the limit. With the target one face under kMaxFacesPerUser and two new faces to
  // copy, the first is copied and the second ends the copy with UserFaceLimit.
  std::set<std::string> held;
  auto heldQuery = db_.Prepare("SELECT face_token FROM faces WHERE user_id = ?");
  heldQuery.Bind(1, toUser);
  while (heldQuery.Step()) held.insert(heldQuery.TextAt(0));
  auto faces = db_.Prepare("SELECT id, face_token FROM faces WHERE user_id = ? ORDER BY id");
  faces.Bind(1, fromUser);
  while (faces.Step()) {
    if (held.count(faces.TextAt(1))) continue;
    if (static_cast<std::int64_t>(held.size()) >= kMaxFacesPerUser) {
      error = ServiceError::UserFaceLimit;
      return false;
    }
    held.insert(faces.TextAt(1));
    const std::int64_t face = faces.Integer(0);
    // LastInsertId is read while the face INSERT is still the latest statement, so it gives the
    // new face's id for copying its descriptor.
    const bool copied =
        db_.Prepare(
               "INSERT INTO faces(user_id, face_token, left, top, width, height, rotation, created, thumbnail) "
               "SELECT ?, face_token, left, top, width, height, rotation, created, thumbnail FROM faces WHERE id = ?")
            .Bind(1, toUser)
            .Bind(2, face)
            .Run() &&
        db_.Prepare("INSERT INTO descriptors(face_id, dimensions, vector) "
                    "SELECT ?, dimensions, vector FROM descriptors WHERE face_id = ?")
            .Bind(1, db_.LastInsertId())
            .Bind(2, face)
            .Run();
    // A failed statement leaves `error` as the caller set it.
    if (!copied) return false;
  }
  return faces.ok();
}

ServiceError LibraryManager::CopyUser(const std::string& user, const std::string& fromGroup,
                                      const std::string& toGroup) {
  std::lock_guard lock(db_.mutex());
  Transaction transaction(db_);
  if (!transaction.started()) return ServiceError::Internal;
  const Rows from = UserRows(fromGroup, user);
  if (from.error != ServiceError::None) return from.error;
  const Rows to = GroupRows(toGroup);
  if (to.error != ServiceError::None) return to.error;
  // The upsert creates the user in the target group or, when the name already exists there,
  // overwrites its info with the source's.
  const bool userMade = db_.Prepare(
                               "INSERT INTO users(group_id, name, info) SELECT ?, name, info FROM users WHERE id = ? "
                               "ON CONFLICT(group_id, name) DO UPDATE SET info = excluded.info")
                            .Bind(1, to.group)
                            .Bind(2, from.user)
                            .Run();
  // The target row id is looked up by name because the upsert may have updated an existing row
  // instead of inserting one.
  const Rows copy = userMade ? UserRows(toGroup, user) : Rows{ServiceError::Internal};
  if (copy.error != ServiceError::None) return ServiceError::Internal;
  ServiceError error = ServiceError::Internal;
  // Any failure returns before Commit, so no part of the copy is committed.
  if (!CopyFaces(from.user, copy.user, error)) return error;
  // Only the target group's user is reloaded, since the source is unchanged.
  return transaction.Commit() ? Reindexed(toGroup, user) : ServiceError::Internal;
}

Listing<StoredFace> LibraryManager::FacesOf(const std::string& group, const std::string& user) {
  std::lock_guard lock(db_.mutex());
  const Rows rows = UserRows(group, user);
  if (rows.error != ServiceError::None) return {rows.error, {}};
  auto query = db_.Prepare("SELECT face_token, created, thumbnail FROM faces WHERE user_id = ? ORDER BY id");
  query.Bind(1, rows.user);
  Listing<StoredFace> faces;
  while (query.Step()) {
    // BlobAt gives the bytes as a string, which is copied into Bytes for the reply.
    const std::string thumbnail = query.BlobAt(2);
    faces.items.push_back({query.TextAt(0), query.Integer(1), Bytes(thumbnail.begin(), thumbnail.end())});
  }
  if (!query.ok()) faces.error = ServiceError::Internal;
  return faces;
}

ServiceError LibraryManager::DeleteFace(const std::string& group, const std::string& user,
                                        const std::string& faceToken) {
  std::lock_guard lock(db_.mutex());
  Transaction transaction(db_);
  if (!transaction.started()) return ServiceError::Internal;
  const Rows rows = UserRows(group, user);
  if (rows.error != ServiceError::None) return rows.error;
  const char* kFace = "SELECT id FROM faces WHERE user_id = ? AND face_token = ?";
  if (!db_.Prepare(std::string("DELETE FROM descriptors WHERE face_id IN (") + kFace + ")")
           .Bind(1, rows.user)
           .Bind(2, faceToken)
           .Run() ||
      !db_.Prepare("DELETE FROM faces WHERE user_id = ? AND face_token = ?").Bind(1, rows.user).Bind(2, faceToken).Run())
    return ServiceError::Internal;
  // Changes() counts the rows of the last statement, the faces DELETE. Zero means the user holds
  // no face with this token, and the method returns without committing.
  if (db_.Changes() == 0) return ServiceError::FaceMissing;
  const ServiceError error = CommitDeletion(transaction);
  return error == ServiceError::None ? Reindexed(group, user) : error;
}

}  // namespace vantorel::service
