/*
 * Keeps groups, users, faces, descriptors, tokens and clients in SQLite tables behind one
 * Database. Each public method takes that database's mutex before its first statement, and the
 * private helpers run under the caller's lock. Names become row ids through GroupRows and
 * UserRows. Writes that touch several tables run inside one Transaction that is committed only
 * after every step succeeded. A face row and its descriptor row are linked by face id, so adding,
 * copying and deleting handle both, with descriptors deleted first. Index loads and library copies
 * stream rows to a callback.
 */
#include "service/store/sqlite/SqliteFaceStore.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "service/store/DescriptorBytes.h"

namespace vantorel::service {
namespace {

// Collects the first column of each row as text. A step that stops on an error rather than at the
// end marks the listing Internal but keeps the rows already read.
Listing<std::string> Names(Statement& query) {
  Listing<std::string> names;
  while (query.Step()) names.items.push_back(query.TextAt(0));
  if (!query.ok()) names.error = ServiceError::Internal;
  return names;
}

// Maps a statement's success to None and any failure to Internal.
ServiceError Ran(bool ok) { return ok ? ServiceError::None : ServiceError::Internal; }

// The faces the descriptor index loads; the first parameter is the descriptors' size.
constexpr const char* kIndexedFaces =
    "SELECT g.name, u.name, u.info, d.vector FROM groups g JOIN users u ON u.group_id = g.id "
    "JOIN faces f ON f.user_id = u.id JOIN descriptors d ON d.face_id = f.id WHERE d.dimensions = ?";

// Hands each joined row to the callback in query order. The result only tells whether the walk
// ended without a database error; rows already handed over stay handed over.
bool IndexedFaces(Statement& rows, const std::function<void(const IndexedFace&)>& face) {
  while (rows.Step()) {
    const std::string group = rows.TextAt(0), user = rows.TextAt(1), info = rows.TextAt(2), vector = rows.BlobAt(3);
    face({group, user, info, vector});
  }
  return rows.ok();
}

}  // namespace

// A clean step with no row means GroupMissing and a failed step means Internal, so callers can
// tell an unknown name from a broken store.
SqliteFaceStore::Rows SqliteFaceStore::GroupRows(const std::string& group) {
  auto query = db_->Prepare("SELECT id FROM groups WHERE name = ?");
  query.Bind(1, group);
  if (!query.Step()) return {query.ok() ? ServiceError::GroupMissing : ServiceError::Internal};
  return {ServiceError::None, query.Integer(0)};
}

// Resolves the group first, so a missing group reports GroupMissing before the user is looked for.
// The returned Rows carries both ids.
SqliteFaceStore::Rows SqliteFaceStore::UserRows(const std::string& group, const std::string& user) {
  Rows rows = GroupRows(group);
  if (rows.error != ServiceError::None) return rows;
  auto query = db_->Prepare("SELECT id FROM users WHERE group_id = ? AND name = ?");
  query.Bind(1, rows.group).Bind(2, user);
  if (!query.Step()) return {query.ok() ? ServiceError::UserMissing : ServiceError::Internal};
  rows.user = query.Integer(0);
  return rows;
}

// Get-or-create: an existing group row, with its created time, is left as it is, and the id is
// then read back by name. This is how the first face added to a group creates the group.
std::optional<std::int64_t> SqliteFaceStore::GroupRow(const std::string& name, std::int64_t now) {
  if (!db_->Prepare("INSERT OR IGNORE INTO groups(name, created) VALUES(?, ?)").Bind(1, name).Bind(2, now).Run())
    return std::nullopt;
  const Rows rows = GroupRows(name);
  if (rows.error != ServiceError::None) return std::nullopt;
  return rows.group;
}

// The same get-or-create for the user. An existing user's info is overwritten only when the face
// carries userInfo, so a face without it keeps the stored text. A new user added without it starts
// with an empty string.
std::optional<std::int64_t> SqliteFaceStore::UserRow(std::int64_t group, const NewFace& face) {
  if (!db_->Prepare("INSERT OR IGNORE INTO users(group_id, name, info) VALUES(?, ?, ?)")
           .Bind(1, group)
           .Bind(2, face.userId)
           .Bind(3, face.userInfo.value_or(""))
           .Run())
    return std::nullopt;
  auto query = db_->Prepare("SELECT id FROM users WHERE group_id = ? AND name = ?");
  query.Bind(1, group).Bind(2, face.userId);
  if (!query.Step()) return std::nullopt;
  const std::int64_t user = query.Integer(0);
  if (face.userInfo &&
      !db_->Prepare("UPDATE users SET info = ? WHERE id = ?").Bind(1, *face.userInfo).Bind(2, user).Run())
    return std::nullopt;
  return user;
}

// The user's descriptors in the order their faces were inserted; AddFace passes them to the
// admission check.
std::vector<Descriptor> SqliteFaceStore::DescriptorsOf(std::int64_t user) {
  auto query = db_->Prepare(
      "SELECT d.vector FROM faces f JOIN descriptors d ON d.face_id = f.id WHERE f.user_id = ? ORDER BY f.id");
  query.Bind(1, user);
  std::vector<Descriptor> descriptors;
  while (query.Step()) descriptors.push_back(DescriptorFromBytes(query.BlobAt(0)));
  return descriptors;
}

// Writes the face row, then its descriptor keyed by LastInsertId. No other insert may run between
// the two. The dimensions column holds the descriptor's element count, which the index loads
// filter by.
bool SqliteFaceStore::InsertFace(std::int64_t user, const NewFace& face) {
  const FaceLocation& at = face.location;
  const bool inserted =
      db_->Prepare(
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
  const std::string bytes = DescriptorBytes(face.descriptor);
  return db_->Prepare("INSERT INTO descriptors(face_id, dimensions, vector) VALUES(?, ?, ?)")
      .Bind(1, db_->LastInsertId())
      .Bind(2, static_cast<std::int64_t>(face.descriptor.size()))
      .BindBlob(3, bytes.data(), bytes.size())
      .Run();
}

// Group and user creation, the admission check and the insert share one transaction under the
// lock. Another add therefore cannot slip in between the check and the insert. When admit refuses,
// its outcome is returned without committing.
AddOutcome SqliteFaceStore::AddFace(const NewFace& face, const FaceAdmission& admit) {
  std::lock_guard lock(db_->mutex());
  Transaction transaction(*db_);
  if (!transaction.started()) return AddOutcome::StorageFailed;
  const auto group = GroupRow(face.groupId, face.created);
  const auto user = group ? UserRow(*group, face) : std::nullopt;
  if (!user) return AddOutcome::StorageFailed;
  const std::vector<Descriptor> held = DescriptorsOf(*user);
  if (const AddOutcome admitted = admit(held); admitted != AddOutcome::Added) return admitted;
  if (!InsertFace(*user, face) || !transaction.Commit()) return AddOutcome::StorageFailed;
  return AddOutcome::Added;
}

// userCondition must hold exactly one ? placeholder; it is bound to value in both statements.
// Descriptors go first because their selection passes through the face rows that the second
// statement removes. Example: "group_id = ?" with 7 removes every face of every user in group 7.
bool SqliteFaceStore::DeleteFacesOfUsers(const char* userCondition, std::int64_t value) {
  const std::string faces = std::string("SELECT id FROM faces WHERE user_id IN (SELECT id FROM users WHERE ") +
                            userCondition + ")";
  return db_->Prepare("DELETE FROM descriptors WHERE face_id IN (" + faces + ")").Bind(1, value).Run() &&
         db_->Prepare("DELETE FROM faces WHERE id IN (" + faces + ")").Bind(1, value).Run();
}

// Only a failed commit is reported. The log cleanup that follows cannot turn a committed deletion
// into an error.
ServiceError SqliteFaceStore::CommitDeletion(Transaction& transaction) {
  if (!transaction.Commit()) return ServiceError::Internal;
  // The deletion holds once committed; a log that cannot be emptied now is
  // emptied by a later deletion or checkpoint.
  db_->ForgetDeleted();
  return ServiceError::None;
}

// Changes() counts the rows this insert made: 1 for a new group, or 0 when the name already
// existed and the insert was ignored, which is reported as GroupExists.
ServiceError SqliteFaceStore::AddGroup(const std::string& group, std::int64_t now) {
  std::lock_guard lock(db_->mutex());
  if (!db_->Prepare("INSERT OR IGNORE INTO groups(name, created) VALUES(?, ?)").Bind(1, group).Bind(2, now).Run())
    return ServiceError::Internal;
  return db_->Changes() == 1 ? ServiceError::None : ServiceError::GroupExists;
}

// Deletes faces and descriptors, then users, then the group, and commits only if all three
// statements ran. A missing group returns its error before anything is deleted.
ServiceError SqliteFaceStore::DeleteGroup(const std::string& group) {
  std::lock_guard lock(db_->mutex());
  Transaction transaction(*db_);
  if (!transaction.started()) return ServiceError::Internal;
  const Rows rows = GroupRows(group);
  if (rows.error != ServiceError::None) return rows.error;
  const bool deleted = DeleteFacesOfUsers("group_id = ?", rows.group) &&
                       db_->Prepare("DELETE FROM users WHERE group_id = ?").Bind(1, rows.group).Run() &&
                       db_->Prepare("DELETE FROM groups WHERE id = ?").Bind(1, rows.group).Run();
  if (!deleted) return ServiceError::Internal;
  return CommitDeletion(transaction);
}

// Pages by row id order: with start 20 and length 10 it skips 20 groups and returns the 21st to
// the 30th.
Listing<std::string> SqliteFaceStore::Groups(Page page) {
  std::lock_guard lock(db_->mutex());
  auto query = db_->Prepare("SELECT name FROM groups ORDER BY id LIMIT ? OFFSET ?");
  query.Bind(1, page.length).Bind(2, page.start);
  return Names(query);
}

// A missing group is returned as its error with no items, so it is not mistaken for an empty page.
Listing<std::string> SqliteFaceStore::UsersOf(const std::string& group, Page page) {
  std::lock_guard lock(db_->mutex());
  const Rows rows = GroupRows(group);
  if (rows.error != ServiceError::None) return {rows.error, {}};
  auto query = db_->Prepare("SELECT name FROM users WHERE group_id = ? ORDER BY id LIMIT ? OFFSET ?");
  query.Bind(1, rows.group).Bind(2, page.length).Bind(3, page.start);
  return Names(query);
}

// Reuses Names, so the user's info text comes back as the listing's only item.
Listing<std::string> SqliteFaceStore::UserInfo(const std::string& group, const std::string& user) {
  std::lock_guard lock(db_->mutex());
  const Rows rows = UserRows(group, user);
  if (rows.error != ServiceError::None) return {rows.error, {}};
  auto query = db_->Prepare("SELECT info FROM users WHERE id = ?");
  query.Bind(1, rows.user);
  return Names(query);
}

// A single statement needs no transaction; the lock keeps the lookup and the update together.
ServiceError SqliteFaceStore::UpdateUser(const std::string& group, const std::string& user, const std::string& info) {
  std::lock_guard lock(db_->mutex());
  const Rows rows = UserRows(group, user);
  if (rows.error != ServiceError::None) return rows.error;
  return Ran(db_->Prepare("UPDATE users SET info = ? WHERE id = ?").Bind(1, info).Bind(2, rows.user).Run());
}

// Same order as DeleteGroup, narrowed to the one user id.
ServiceError SqliteFaceStore::DeleteUser(const std::string& group, const std::string& user) {
  std::lock_guard lock(db_->mutex());
  Transaction transaction(*db_);
  if (!transaction.started()) return ServiceError::Internal;
  const Rows rows = UserRows(group, user);
  if (rows.error != ServiceError::None) return rows.error;
  const bool deleted = DeleteFacesOfUsers("id = ?", rows.user) &&
                       db_->Prepare("DELETE FROM users WHERE id = ?").Bind(1, rows.user).Run();
  if (!deleted) return ServiceError::Internal;
  return CommitDeletion(transaction);
}

// Copies the source user's faces, oldest first, skipping tokens the target already has, so
// repeating a copy adds nothing. held starts with the target's tokens and grows with each copy, so
// maxFaces caps the target's total. Example: 3 held, 2 new faces and maxFaces 4 copies the first
// new face; the second sets UserFaceLimit and returns false. Other failures return false and leave
// error as it was.
bool SqliteFaceStore::CopyFaces(std::int64_t fromUser, std::int64_t toUser, std::size_t maxFaces, ServiceError& error) {
  std::set<std::string> held;
  auto heldQuery = db_->Prepare("SELECT face_token FROM faces WHERE user_id = ?");
  heldQuery.Bind(1, toUser);
  while (heldQuery.Step()) held.insert(heldQuery.TextAt(0));
  auto faces = db_->Prepare("SELECT id, face_token FROM faces WHERE user_id = ? ORDER BY id");
  faces.Bind(1, fromUser);
  while (faces.Step()) {
    if (held.count(faces.TextAt(1))) continue;
    if (held.size() >= maxFaces) {
      error = ServiceError::UserFaceLimit;
      return false;
    }
    held.insert(faces.TextAt(1));
    const std::int64_t face = faces.Integer(0);
    // The descriptor insert reads LastInsertId from the face insert just before it, so these two
    // statements must stay adjacent.
    const bool copied =
        db_->Prepare(
               "INSERT INTO faces(user_id, face_token, left, top, width, height, rotation, created, thumbnail) "
               "SELECT ?, face_token, left, top, width, height, rotation, created, thumbnail FROM faces WHERE id = ?")
            .Bind(1, toUser)
            .Bind(2, face)
            .Run() &&
        db_->Prepare("INSERT INTO descriptors(face_id, dimensions, vector) "
                     "SELECT ?, dimensions, vector FROM descriptors WHERE face_id = ?")
            .Bind(1, db_->LastInsertId())
            .Bind(2, face)
            .Run();
    if (!copied) return false;
  }
  return faces.ok();
}

// error starts as Internal, so any CopyFaces failure other than the face limit reports Internal.
// Nothing is committed on any failure.
ServiceError SqliteFaceStore::CopyUser(const std::string& user, const std::string& fromGroup,
                                       const std::string& toGroup, std::size_t maxFaces) {
  std::lock_guard lock(db_->mutex());
  Transaction transaction(*db_);
  if (!transaction.started()) return ServiceError::Internal;
  const Rows from = UserRows(fromGroup, user);
  if (from.error != ServiceError::None) return from.error;
  const Rows to = GroupRows(toGroup);
  if (to.error != ServiceError::None) return to.error;
  // The upsert on (group_id, name) creates the target user or updates its info to the source's.
  // The id is then read back by name because the row may have been updated rather than inserted.
  const bool userMade = db_->Prepare(
                               "INSERT INTO users(group_id, name, info) SELECT ?, name, info FROM users WHERE id = ? "
                               "ON CONFLICT(group_id, name) DO UPDATE SET info = excluded.info")
                            .Bind(1, to.group)
                            .Bind(2, from.user)
                            .Run();
  const Rows copy = userMade ? UserRows(toGroup, user) : Rows{ServiceError::Internal};
  if (copy.error != ServiceError::None) return ServiceError::Internal;
  ServiceError error = ServiceError::Internal;
  if (!CopyFaces(from.user, copy.user, maxFaces, error)) return error;
  return Ran(transaction.Commit());
}

Listing<StoredFace> SqliteFaceStore::FacesOf(const std::string& group, const std::string& user) {
  std::lock_guard lock(db_->mutex());
  const Rows rows = UserRows(group, user);
  if (rows.error != ServiceError::None) return {rows.error, {}};
  // Faces in insertion order; each thumbnail blob is copied into Bytes.
  auto query = db_->Prepare("SELECT face_token, created, thumbnail FROM faces WHERE user_id = ? ORDER BY id");
  query.Bind(1, rows.user);
  Listing<StoredFace> faces;
  while (query.Step()) {
    const std::string thumbnail = query.BlobAt(2);
    faces.items.push_back({query.TextAt(0), query.Integer(1), Bytes(thumbnail.begin(), thumbnail.end())});
  }
  if (!query.ok()) faces.error = ServiceError::Internal;
  return faces;
}

// Both statements run inside one transaction under the lock, and nothing is committed on an error.
ServiceError SqliteFaceStore::DeleteFace(const std::string& group, const std::string& user,
                                         const std::string& faceToken) {
  std::lock_guard lock(db_->mutex());
  Transaction transaction(*db_);
  if (!transaction.started()) return ServiceError::Internal;
  const Rows rows = UserRows(group, user);
  if (rows.error != ServiceError::None) return rows.error;
  const char* kFace = "SELECT id FROM faces WHERE user_id = ? AND face_token = ?";
  // The descriptor delete must run first, while the face rows its subquery selects still exist.
  if (!db_->Prepare(std::string("DELETE FROM descriptors WHERE face_id IN (") + kFace + ")")
           .Bind(1, rows.user)
           .Bind(2, faceToken)
           .Run() ||
      !db_->Prepare("DELETE FROM faces WHERE user_id = ? AND face_token = ?")
           .Bind(1, rows.user)
           .Bind(2, faceToken)
           .Run())
    return ServiceError::Internal;
  // Changes() refers to the faces delete: 0 means the user has no face with that token, reported
  // as FaceMissing without committing.
  if (db_->Changes() == 0) return ServiceError::FaceMissing;
  return CommitDeletion(transaction);
}

// Only descriptors whose stored dimensions equal `dimensions` are loaded, so vectors of another
// size never reach the index. Rows arrive ordered by group, then user, then face.
bool SqliteFaceStore::LoadFaces(std::size_t dimensions, const std::function<void(const IndexedFace&)>& face) {
  std::lock_guard lock(db_->mutex());
  auto rows = db_->Prepare(std::string(kIndexedFaces) + " ORDER BY g.id, u.id, f.id");
  rows.Bind(1, static_cast<std::int64_t>(dimensions));
  return IndexedFaces(rows, face);
}

bool SqliteFaceStore::GroupFaces(const std::string& group, std::size_t dimensions,
                                 const std::function<void(const IndexedFace&)>& face) {
  std::lock_guard lock(db_->mutex());
  // The group name becomes the second parameter, after the dimensions bound by kIndexedFaces.
  auto rows = db_->Prepare(std::string(kIndexedFaces) + " AND g.name = ? ORDER BY u.id, f.id");
  rows.Bind(1, static_cast<std::int64_t>(dimensions)).Bind(2, group);
  return IndexedFaces(rows, face);
}

// An unknown group or user, or a user without matching descriptors, yields an IndexedUser with no
// descriptors and default info. nullopt means only a database error. Every row carries the same
// info, so the repeated assignment is harmless.
std::optional<IndexedUser> SqliteFaceStore::UserFaces(const std::string& group, const std::string& user,
                                                      std::size_t dimensions) {
  std::lock_guard lock(db_->mutex());
  auto rows = db_->Prepare(
      "SELECT u.info, d.vector FROM groups g JOIN users u ON u.group_id = g.id "
      "JOIN faces f ON f.user_id = u.id JOIN descriptors d ON d.face_id = f.id "
      "WHERE g.name = ? AND u.name = ? AND d.dimensions = ? ORDER BY f.id");
  rows.Bind(1, group).Bind(2, user).Bind(3, static_cast<std::int64_t>(dimensions));
  IndexedUser found;
  while (rows.Step()) {
    found.info = rows.TextAt(0);
    found.descriptors.push_back(rows.BlobAt(1));
  }
  if (!rows.ok()) return std::nullopt;
  return found;
}

// INSERT OR REPLACE replaces a row that clashes on a unique key instead of failing.
bool SqliteFaceStore::StoreToken(const std::string& digest, std::int64_t expires, std::string_view client) {
  std::lock_guard lock(db_->mutex());
  return db_->Prepare("INSERT OR REPLACE INTO tokens(token_hash, expires, client) VALUES(?, ?, ?)")
      .Bind(1, digest)
      .Bind(2, expires)
      .Bind(3, client)
      .Run();
}

// The first field tells whether the lookup worked: an unknown digest gives {true, none, none} and
// a failed step gives false. Rights come from the in-memory client list, so a client dropped by
// ReplaceClients leaves its token with an expiry but no rights.
TokenRecord SqliteFaceStore::Token(const std::string& digest) {
  std::lock_guard lock(db_->mutex());
  auto query = db_->Prepare("SELECT expires, client FROM tokens WHERE token_hash = ?");
  query.Bind(1, digest);
  if (!query.Step()) return {query.ok(), std::nullopt, std::nullopt};
  const std::string client = query.TextAt(1);
  const auto listed = std::find_if(clients_.begin(), clients_.end(),
                                   [&client](const StoredClient& candidate) { return candidate.id == client; });
  if (listed == clients_.end()) return {true, query.Integer(0), std::nullopt};
  return {true, query.Integer(0), listed->rights};
}

// Strictly earlier: a token expiring exactly at `time` is kept.
bool SqliteFaceStore::ForgetTokensExpiredBefore(std::int64_t time) {
  std::lock_guard lock(db_->mutex());
  return db_->Prepare("DELETE FROM tokens WHERE expires < ?").Bind(1, time).Run();
}

// ?1 and ?2 are numbered so that both uses of ?1 take the one client binding. Example: keep 2 with
// expiries 10, 10 and 20 keeps the token expiring at 20 and the later-inserted one at 10.
bool SqliteFaceStore::KeepNewestTokens(std::string_view client, std::int64_t keep) {
  std::lock_guard lock(db_->mutex());
  // Newest first by expiry, then by row, so tokens of one second keep their order.
  return db_->Prepare(
                "DELETE FROM tokens WHERE client = ?1 AND rowid NOT IN "
                "(SELECT rowid FROM tokens WHERE client = ?1 ORDER BY expires DESC, rowid DESC LIMIT ?2)")
      .Bind(1, client)
      .Bind(2, keep)
      .Run();
}

// A copy of the in-memory list, taken under the lock.
std::optional<std::vector<StoredClient>> SqliteFaceStore::Clients() {
  std::lock_guard lock(db_->mutex());
  return clients_;
}

// Runs under the caller's lock. Until the first ReplaceClients, the stored table stands for the
// previous list. The rights integer is narrowed to unsigned.
std::vector<StoredClient> SqliteFaceStore::ListedBefore() {
  if (clientsRead_) return clients_;
  std::vector<StoredClient> listed;
  auto rows = db_->Prepare("SELECT id, secret_digest, rights FROM clients");
  while (rows.Step())
    listed.push_back({rows.TextAt(0), rows.TextAt(1), static_cast<unsigned>(rows.Integer(2))});
  return listed;
}

bool SqliteFaceStore::ReplaceClients(const std::vector<StoredClient>& clients) {
  std::lock_guard lock(db_->mutex());
  // leaving compares the previous list with the new one, so tokens of clients that have been
  // dropped are deleted in the same transaction.
  const std::vector<std::string> leaving = ClientsLeaving(ListedBefore(), clients);
  // First, so their tokens are refused even when storing the change fails.
  clients_ = clients;
  clientsRead_ = true;
  Transaction transaction(*db_);
  // The clients table is rewritten whole. Once one step fails, the && chain issues no more
  // statements.
  bool stored = transaction.started() && db_->Execute("DELETE FROM clients");
  for (const std::string& id : leaving) stored = stored && db_->Prepare("DELETE FROM tokens WHERE client = ?").Bind(1, id).Run();
  for (const StoredClient& client : clients)
    stored = stored && db_->Prepare("INSERT INTO clients(id, secret_digest, rights) VALUES(?, ?, ?)")
                           .Bind(1, client.id)
                           .Bind(2, client.secretDigest)
                           .Bind(3, static_cast<std::int64_t>(client.rights))
                           .Run();
  return stored && transaction.Commit();
}

// One row of five subquery counts; the last counts only faces with a non-empty thumbnail.
std::optional<StoreCounts> SqliteFaceStore::Counts() {
  std::lock_guard lock(db_->mutex());
  auto query = db_->Prepare(
      "SELECT (SELECT count(*) FROM groups), (SELECT count(*) FROM users), (SELECT count(*) FROM faces), "
      "(SELECT count(*) FROM descriptors), (SELECT count(*) FROM faces WHERE length(thumbnail) > 0)");
  if (!query.Step()) return std::nullopt;
  return StoreCounts{query.Integer(0), query.Integer(1), query.Integer(2), query.Integer(3), query.Integer(4)};
}

// Returns false as soon as the callback returns false, and true only after every row has been read
// without an error.
bool SqliteFaceStore::Groups(const std::function<bool(const CopiedGroup&)>& group) {
  std::lock_guard lock(db_->mutex());
  auto rows = db_->Prepare("SELECT name, created FROM groups ORDER BY id");
  while (rows.Step())
    if (!group({rows.TextAt(0), rows.Integer(1)})) return false;
  return rows.ok();
}

// Each user is paired with its group's name; users come in row id order, with the same stopping
// rule.
bool SqliteFaceStore::Users(const std::function<bool(const CopiedUser&)>& user) {
  std::lock_guard lock(db_->mutex());
  auto rows = db_->Prepare("SELECT g.name, u.name, u.info FROM users u JOIN groups g ON g.id = u.group_id ORDER BY u.id");
  while (rows.Step())
    if (!user({rows.TextAt(0), rows.TextAt(1), rows.TextAt(2)})) return false;
  return rows.ok();
}

// The LEFT JOIN keeps faces that have no descriptor row; for those, dimensions stays nullopt.
bool SqliteFaceStore::Faces(const std::function<bool(const CopiedFace&)>& face) {
  std::lock_guard lock(db_->mutex());
  auto rows = db_->Prepare(
      "SELECT g.name, u.name, f.face_token, f.left, f.top, f.width, f.height, f.rotation, f.created, f.thumbnail, "
      "d.dimensions, d.vector FROM faces f JOIN users u ON u.id = f.user_id JOIN groups g ON g.id = u.group_id "
      "LEFT JOIN descriptors d ON d.face_id = f.id ORDER BY f.id");
  while (rows.Step()) {
    CopiedFace copied{rows.TextAt(0), rows.TextAt(1), rows.TextAt(2),
                      {rows.Real(3), rows.Real(4), rows.Real(5), rows.Real(6), static_cast<int>(rows.Integer(7))},
                      rows.Integer(8), rows.BlobAt(9), std::nullopt, rows.BlobAt(11)};
    if (!rows.IsNull(10)) copied.dimensions = rows.Integer(10);
    if (!face(copied)) return false;
  }
  return rows.ok();
}

}  // namespace vantorel::service
