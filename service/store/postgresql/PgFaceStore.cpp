/*
 * Keeps the face library in PostgreSQL behind two connections: db_, guarded by mutex_, serves
 * requests, while reader_, guarded by readerMutex_, streams library and group loads with COPY so a
 * long load does not hold requests up. Each change runs in a PgTransaction that locks the rows it
 * depends on and calls Notify before committing; as PostgreSQL delivers a transaction's
 * notifications at commit, other services hear only committed changes, through the
 * PgChangeListener that WatchChanges makes on its own connection. Open prepares the schema before
 * the store exists.
 */
#include "service/store/postgresql/PgFaceStore.h"

#include <map>
#include <set>

#include "service/store/DescriptorBytes.h"
#include "service/store/postgresql/PgChangeListener.h"
#include "service/store/postgresql/PgCopyReader.h"
#include "service/store/postgresql/PgSchema.h"

namespace vantorel::service {
namespace {

// Folds a success flag into the reply code, a failure being a database error.
ServiceError Ran(bool ok) { return ok ? ServiceError::None : ServiceError::Internal; }

Bytes BytesOf(std::string_view data) { return Bytes(data.begin(), data.end()); }

}  // namespace

// listSource is this store's value for the clients table's listed_by column.
std::unique_ptr<PgFaceStore> PgFaceStore::Open(const std::string& uri, std::string& error, std::string listSource) {
  auto connection = PgConnection::Connect(uri, error);
  if (!connection || !PreparePgSchema(*connection, error)) return nullptr;
  return std::unique_ptr<PgFaceStore>(new PgFaceStore(uri, std::move(connection), std::move(listSource)));
}

// Every request method reaches db_ through this under mutex_; several call it only for the
// reconnect and then use db_ directly.
PgConnection& PgFaceStore::Connection() {
  // A failed reconnection shows in the statement that follows.
  db_->EnsureConnected();
  return *db_;
}

PgFaceStore::Rows PgFaceStore::GroupRows(const std::string& group, RowLock lock) {
  // Indexed by the RowLock value, so this order must follow that enum's. FOR KEY SHARE keeps the
  // group from deletion while others may hold it the same way; FOR UPDATE excludes both.
  static constexpr const char* kSelect[] = {"SELECT id FROM groups WHERE name = $1",
                                            "SELECT id FROM groups WHERE name = $1 FOR KEY SHARE",
                                            "SELECT id FROM groups WHERE name = $1 FOR UPDATE"};
  const PgResult found = db_->Run(kSelect[static_cast<int>(lock)], PgParams().Text(group));
  if (!found.ok()) return {ServiceError::Internal};
  if (!found.rows()) return {ServiceError::GroupMissing};
  return {ServiceError::None, found.Integer(0, 0)};
}

PgFaceStore::Rows PgFaceStore::UserRows(const std::string& group, const std::string& user, bool lock) {
  // The group row takes GroupRows' default lock; `lock` applies to the user row alone.
  Rows rows = GroupRows(group);
  if (rows.error != ServiceError::None) return rows;
  const PgResult found = db_->Run(lock ? "SELECT id FROM users WHERE group_id = $1 AND name = $2 FOR UPDATE"
                                       : "SELECT id FROM users WHERE group_id = $1 AND name = $2",
                                  PgParams().Integer(rows.group).Text(user));
  if (!found.ok()) return {ServiceError::Internal};
  if (!found.rows()) return {ServiceError::UserMissing};
  rows.user = found.Integer(0, 0);
  return rows;
}

bool PgFaceStore::Notify(const LibraryChange& change) {
  // Inside a transaction the notification goes out only when it commits and is dropped on
  // rollback.
  return db_->Run("SELECT pg_notify($1, $2)", PgParams().Text(kLibraryChannel).Text(EncodeChange(change))).ok();
}

// Made when absent and kept from deletion to the end of the transaction. A
// group another service deletes between the two statements is made again.
std::optional<std::int64_t> PgFaceStore::GroupRow(const std::string& name, std::int64_t now) {
  // A second miss gives nullopt, which AddFace reports as a storage failure.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!db_->Run("INSERT INTO groups(name, created) VALUES($1, $2) ON CONFLICT(name) DO NOTHING",
                  PgParams().Text(name).Integer(now))
             .ok())
      return std::nullopt;
    const Rows rows = GroupRows(name, RowLock::Share);
    if (rows.error == ServiceError::None) return rows.group;
    if (rows.error != ServiceError::GroupMissing) return std::nullopt;
  }
  return std::nullopt;
}

// The upsert locks the user's row until the transaction ends, so the check
// for the same face and the insert take turns for one user everywhere.
std::optional<std::int64_t> PgFaceStore::UserRow(std::int64_t group, const NewFace& face) {
  // DO UPDATE rather than DO NOTHING so that RETURNING yields the id of an existing user too; $4
  // keeps the stored info when the face brings none.
  const PgResult user = db_->Run(
      "INSERT INTO users(group_id, name, info) VALUES($1, $2, $3) ON CONFLICT(group_id, name) "
      "DO UPDATE SET info = CASE WHEN $4 THEN excluded.info ELSE users.info END RETURNING id",
      PgParams().Integer(group).Text(face.userId).Text(face.userInfo.value_or("")).Flag(face.userInfo.has_value()));
  if (!user.ok() || !user.rows()) return std::nullopt;
  return user.Integer(0, 0);
}

std::optional<std::vector<Descriptor>> PgFaceStore::DescriptorsOf(std::int64_t user) {
  // In face order, the order in which the admission check is given them.
  const PgResult found = db_->Run(
      "SELECT d.vector FROM faces f JOIN descriptors d ON d.face_id = f.id WHERE f.user_id = $1 ORDER BY f.id",
      PgParams().Integer(user));
  if (!found.ok()) return std::nullopt;
  std::vector<Descriptor> descriptors;
  for (int row = 0; row < found.rows(); ++row) descriptors.push_back(DescriptorFromBytes(found.BytesAt(row, 0)));
  return descriptors;
}

bool PgFaceStore::InsertFace(std::int64_t user, const NewFace& face) {
  // The row form Import uses too, so both write faces through InsertFaceRow; dimensions is always
  // set here, so a descriptor row is always written.
  const CopiedFace row{face.groupId,
                       face.userId,
                       face.faceToken,
                       face.location,
                       face.created,
                       std::string(face.thumbnail.begin(), face.thumbnail.end()),
                       static_cast<std::int64_t>(face.descriptor.size()),
                       DescriptorBytes(face.descriptor)};
  return InsertFaceRow(row, user);
}

AddOutcome PgFaceStore::AddFace(const NewFace& face, const FaceAdmission& admit) {
  std::lock_guard lock(mutex_);
  // Everything below shares one transaction: a rejection or failure returns before Commit, and the
  // rollback also undoes a group or user just made for this face.
  PgTransaction transaction(Connection());
  if (!transaction.started()) return AddOutcome::StorageFailed;
  // The face's creation time doubles as the group's when the group is new.
  const auto group = GroupRow(face.groupId, face.created);
  const auto user = group ? UserRow(*group, face) : std::nullopt;
  const auto held = user ? DescriptorsOf(*user) : std::nullopt;
  if (!held) return AddOutcome::StorageFailed;
  // `admit` decides on the held descriptors; any answer other than Added is returned as is.
  if (const AddOutcome admitted = admit(*held); admitted != AddOutcome::Added) return admitted;
  const bool added = InsertFace(*user, face) &&
                     Notify({LibraryChange::Kind::User, face.groupId, face.userId}) && transaction.Commit();
  return added ? AddOutcome::Added : AddOutcome::StorageFailed;
}

ServiceError PgFaceStore::AddGroup(const std::string& group, std::int64_t now) {
  std::lock_guard lock(mutex_);
  // No transaction and no announcement: Changed() tells a new group (1) from an existing one (0).
  const PgResult added = Connection().Run("INSERT INTO groups(name, created) VALUES($1, $2) ON CONFLICT(name) DO NOTHING",
                                          PgParams().Text(group).Integer(now));
  if (!added.ok()) return ServiceError::Internal;
  return added.Changed() == 1 ? ServiceError::None : ServiceError::GroupExists;
}

ServiceError PgFaceStore::DeleteGroup(const std::string& group) {
  std::lock_guard lock(mutex_);
  PgTransaction transaction(Connection());
  if (!transaction.started()) return ServiceError::Internal;
  // FOR UPDATE waits for, then excludes, adds that hold the group with FOR KEY SHARE.
  const Rows rows = GroupRows(group, RowLock::Update);
  if (rows.error != ServiceError::None) return rows.error;
  const PgParams id = PgParams().Integer(rows.group);
  // Deleted from descriptors up to the group, so no child row outlives its parent; the chain stops
  // at the first failure and the transaction rolls back.
  const bool deleted =
      db_->Run("DELETE FROM descriptors WHERE face_id IN (SELECT f.id FROM faces f JOIN users u ON u.id = f.user_id "
               "WHERE u.group_id = $1)",
               id)
          .ok() &&
      db_->Run("DELETE FROM faces WHERE user_id IN (SELECT id FROM users WHERE group_id = $1)", id).ok() &&
      db_->Run("DELETE FROM users WHERE group_id = $1", id).ok() &&
      db_->Run("DELETE FROM groups WHERE id = $1", id).ok() &&
      Notify({LibraryChange::Kind::Group, group, ""});
  return Ran(deleted && transaction.Commit());
}

Listing<std::string> PgFaceStore::Names(const char* sql, const PgParams& params) {
  const PgResult found = db_->Run(sql, params);
  Listing<std::string> names;
  // On failure rows() is 0, so the listing is empty with the error set.
  if (!found.ok()) names.error = ServiceError::Internal;
  for (int row = 0; row < found.rows(); ++row) names.items.push_back(found.TextAt(row, 0));
  return names;
}

Listing<std::string> PgFaceStore::Groups(Page page) {
  std::lock_guard lock(mutex_);
  Connection();
  // Ordered by id, so pages follow creation order; page.length and page.start become LIMIT and
  // OFFSET.
  return Names("SELECT name FROM groups ORDER BY id LIMIT $1 OFFSET $2",
               PgParams().Integer(page.length).Integer(page.start));
}

Listing<std::string> PgFaceStore::UsersOf(const std::string& group, Page page) {
  std::lock_guard lock(mutex_);
  Connection();
  // The group is looked up first so that a missing group is told from an empty one.
  const Rows rows = GroupRows(group);
  if (rows.error != ServiceError::None) return {rows.error, {}};
  return Names("SELECT name FROM users WHERE group_id = $1 ORDER BY id LIMIT $2 OFFSET $3",
               PgParams().Integer(rows.group).Integer(page.length).Integer(page.start));
}

// One statement, so that a user deleted by another service meanwhile is
// missing rather than half found.
Listing<std::string> PgFaceStore::UserInfo(const std::string& group, const std::string& user) {
  std::lock_guard lock(mutex_);
  const PgResult found = Connection().Run(
      "SELECT u.id, u.info FROM groups g LEFT JOIN users u ON u.group_id = g.id AND u.name = $2 WHERE g.name = $1",
      PgParams().Text(group).Text(user));
  if (!found.ok()) return {ServiceError::Internal, {}};
  // The LEFT JOIN tells the cases apart: no row means no such group, a null user id means the
  // group lacks that user.
  if (!found.rows()) return {ServiceError::GroupMissing, {}};
  if (found.IsNull(0, 0)) return {ServiceError::UserMissing, {}};
  return {ServiceError::None, {found.TextAt(0, 1)}};
}

ServiceError PgFaceStore::ChangeUser(const std::string& group, const std::string& user,
                                     const std::function<ServiceError(const Rows&)>& change) {
  std::lock_guard lock(mutex_);
  PgTransaction transaction(Connection());
  if (!transaction.started()) return ServiceError::Internal;
  // The user's row stays locked FOR UPDATE until commit, so changes to one user take turns.
  const Rows rows = UserRows(group, user, true);
  if (rows.error != ServiceError::None) return rows.error;
  // An error from `change` returns before Commit, so whatever it did is rolled back and nothing is
  // announced.
  if (const ServiceError error = change(rows); error != ServiceError::None) return error;
  return Ran(Notify({LibraryChange::Kind::User, group, user}) && transaction.Commit());
}

ServiceError PgFaceStore::UpdateUser(const std::string& group, const std::string& user, const std::string& info) {
  return ChangeUser(group, user, [&](const Rows& rows) {
    // The user was found and locked already; only the UPDATE's success matters.
    return Ran(db_->Run("UPDATE users SET info = $1 WHERE id = $2", PgParams().Text(info).Integer(rows.user)).ok());
  });
}

ServiceError PgFaceStore::DeleteUser(const std::string& group, const std::string& user) {
  return ChangeUser(group, user, [&](const Rows& rows) {
    const PgParams id = PgParams().Integer(rows.user);
    // Descriptors, then faces, then the user, children first.
    return Ran(
        db_->Run("DELETE FROM descriptors WHERE face_id IN (SELECT id FROM faces WHERE user_id = $1)", id).ok() &&
        db_->Run("DELETE FROM faces WHERE user_id = $1", id).ok() &&
        db_->Run("DELETE FROM users WHERE id = $1", id).ok());
  });
}

ServiceError PgFaceStore::DeleteFace(const std::string& group, const std::string& user,
                                     const std::string& faceToken) {
  return ChangeUser(group, user, [&](const Rows& rows) {
    const PgParams face = PgParams().Integer(rows.user).Text(faceToken);
    if (!db_->Run("DELETE FROM descriptors WHERE face_id IN "
                  "(SELECT id FROM faces WHERE user_id = $1 AND face_token = $2)",
                  face)
             .ok())
      return ServiceError::Internal;
    const PgResult deleted = db_->Run("DELETE FROM faces WHERE user_id = $1 AND face_token = $2", face);
    if (!deleted.ok()) return ServiceError::Internal;
    // No face with that token gives FaceMissing, and ChangeUser rolls back the empty descriptor
    // delete.
    return deleted.Changed() == 0 ? ServiceError::FaceMissing : ServiceError::None;
  });
}

bool PgFaceStore::CopyFaces(std::int64_t fromUser, std::int64_t toUser, std::size_t maxFaces, ServiceError& error) {
  // Tokens the target already holds count toward maxFaces and are skipped rather than copied
  // twice.
  const PgResult heldFaces = db_->Run("SELECT face_token FROM faces WHERE user_id = $1", PgParams().Integer(toUser));
  const PgResult faces =
      db_->Run("SELECT id, face_token FROM faces WHERE user_id = $1 ORDER BY id", PgParams().Integer(fromUser));
  if (!heldFaces.ok() || !faces.ok()) return false;
  std::set<std::string> held;
  for (int row = 0; row < heldFaces.rows(); ++row) held.insert(heldFaces.TextAt(row, 0));
  for (int row = 0; row < faces.rows(); ++row) {
    if (held.count(faces.TextAt(row, 1))) continue;
    // E.g. maxFaces 3, the target holding 2 and the source bringing two new tokens: the first is
    // copied, the second meets the limit and the whole CopyUser rolls back.
    if (held.size() >= maxFaces) {
      error = ServiceError::UserFaceLimit;
      return false;
    }
    held.insert(faces.TextAt(row, 1));
    // INSERT ... SELECT copies geometry and thumbnail inside the server; the returned id links the
    // copied descriptor.
    const PgResult copy = db_->Run(
        "INSERT INTO faces(user_id, face_token, \"left\", top, width, height, rotation, created, thumbnail) "
        "SELECT $1, face_token, \"left\", top, width, height, rotation, created, thumbnail FROM faces WHERE id = $2 "
        "RETURNING id",
        PgParams().Integer(toUser).Integer(faces.Integer(row, 0)));
    if (!copy.ok() || !copy.rows() ||
        !db_->Run("INSERT INTO descriptors(face_id, dimensions, vector) "
                  "SELECT $1, dimensions, vector FROM descriptors WHERE face_id = $2",
                  PgParams().Integer(copy.Integer(0, 0)).Integer(faces.Integer(row, 0)))
             .ok())
      return false;
  }
  return true;
}

ServiceError PgFaceStore::CopyUser(const std::string& user, const std::string& fromGroup,
                                   const std::string& toGroup, std::size_t maxFaces) {
  std::lock_guard lock(mutex_);
  PgTransaction transaction(Connection());
  if (!transaction.started()) return ServiceError::Internal;
  // Source user locked FOR UPDATE and target group FOR KEY SHARE, so neither is deleted mid-copy.
  const Rows from = UserRows(fromGroup, user, true);
  if (from.error != ServiceError::None) return from.error;
  const Rows to = GroupRows(toGroup, RowLock::Share);
  if (to.error != ServiceError::None) return to.error;
  // A user of that name already in the target group keeps its id but takes the source's info.
  const PgResult copy = db_->Run(
      "INSERT INTO users(group_id, name, info) SELECT $1, name, info FROM users WHERE id = $2 "
      "ON CONFLICT(group_id, name) DO UPDATE SET info = excluded.info RETURNING id",
      PgParams().Integer(to.group).Integer(from.user));
  if (!copy.ok() || !copy.rows()) return ServiceError::Internal;
  // Preset to Internal: CopyFaces sets it only for the face limit.
  ServiceError error = ServiceError::Internal;
  if (!CopyFaces(from.user, copy.Integer(0, 0), maxFaces, error)) return error;
  return Ran(Notify({LibraryChange::Kind::User, toGroup, user}) && transaction.Commit());
}

Listing<StoredFace> PgFaceStore::FacesOf(const std::string& group, const std::string& user) {
  std::lock_guard lock(mutex_);
  Connection();
  const Rows rows = UserRows(group, user);
  if (rows.error != ServiceError::None) return {rows.error, {}};
  const PgResult found = db_->Run("SELECT face_token, created, thumbnail FROM faces WHERE user_id = $1 ORDER BY id",
                                  PgParams().Integer(rows.user));
  Listing<StoredFace> faces;
  if (!found.ok()) faces.error = ServiceError::Internal;
  // The thumbnail is copied out of the result, which is freed when `found` goes.
  for (int row = 0; row < found.rows(); ++row)
    faces.items.push_back({found.TextAt(row, 0), found.Integer(row, 1), BytesOf(found.BytesAt(row, 2))});
  return faces;
}

PgConnection* PgFaceStore::Reader() {
  std::string error;
  // Made on first use; a failed connect leaves reader_ null and the next load tries again.
  if (!reader_) {
    reader_ = PgConnection::Connect(uri_, error);
  } else {
    reader_->EnsureConnected();  // a failed reconnection shows in the read that follows
  }
  return reader_.get();
}

// One stream of faces: COPY instead of a result held whole. The
// descriptors' size is checked by the index, so the query needs no value.
// In the order the faces were stored: sorting by group and user first
// would sort the whole library on the server, doubling the load's time.
bool PgFaceStore::CopyIndexedFaces(PgConnection& reader, const std::string& condition,
                                   const std::function<void(const IndexedFace&)>& face) {
  // `condition` is spliced into the text, so it may only be SQL written in this file.
  const std::string copy =
      "COPY (SELECT g.name, u.name, u.info, d.vector FROM groups g JOIN users u ON u.group_id = g.id "
      "JOIN faces f ON f.user_id = u.id JOIN descriptors d ON d.face_id = f.id " +
      condition + " ORDER BY f.id) TO STDOUT (FORMAT binary)";
  return CopyRowsOut(reader, copy.c_str(), [&face](const std::vector<std::string_view>& fields) {
    // Rows not of four fields are skipped; a NULL info arrives as an empty view.
    if (fields.size() == 4) face({fields[0], fields[1], fields[2], fields[3]});
  });
}

bool PgFaceStore::LoadFaces(std::size_t, const std::function<void(const IndexedFace&)>& face) {
  // readerMutex_, not mutex_: requests keep using db_ while a load streams on reader_.
  std::lock_guard lock(readerMutex_);
  PgConnection* reader = Reader();
  return reader && CopyIndexedFaces(*reader, "", face);
}

// COPY takes no parameters: the group's name reaches it as a setting of the
// reader's session, never as SQL text.
bool PgFaceStore::GroupFaces(const std::string& group, std::size_t,
                             const std::function<void(const IndexedFace&)>& face) {
  std::lock_guard lock(readerMutex_);
  PgConnection* reader = Reader();
  // false makes the setting last for the session, as the reader runs no transaction; each call
  // overwrites it.
  return reader &&
         reader->Run("SELECT set_config('vantorel.read_group', $1, false)", PgParams().Text(group)).ok() &&
         CopyIndexedFaces(*reader, "WHERE g.name = current_setting('vantorel.read_group')", face);
}

std::optional<IndexedUser> PgFaceStore::UserFaces(const std::string& group, const std::string& user,
                                                  std::size_t dimensions) {
  std::lock_guard lock(mutex_);
  // Only descriptors of the asked size; a user with none, or missing altogether, gives an empty
  // IndexedUser, nullopt only on failure, and info comes from the last row.
  const PgResult found = Connection().Run(
      "SELECT u.info, d.vector FROM groups g JOIN users u ON u.group_id = g.id "
      "JOIN faces f ON f.user_id = u.id JOIN descriptors d ON d.face_id = f.id "
      "WHERE g.name = $1 AND u.name = $2 AND d.dimensions = $3 ORDER BY f.id",
      PgParams().Text(group).Text(user).Integer(static_cast<std::int64_t>(dimensions)));
  if (!found.ok()) return std::nullopt;
  IndexedUser indexed;
  for (int row = 0; row < found.rows(); ++row) {
    indexed.info = found.TextAt(row, 0);
    indexed.descriptors.emplace_back(found.BytesAt(row, 1));
  }
  return indexed;
}

bool PgFaceStore::StoreToken(const std::string& digest, std::int64_t expires, std::string_view client) {
  std::lock_guard lock(mutex_);
  // Issuing a digest again renews its expiry and client and resets issued, so it sorts as newest
  // in KeepNewestTokens.
  return Connection()
      .Run("INSERT INTO tokens(token_hash, expires, client) VALUES($1, $2, $3) ON CONFLICT(token_hash) "
           "DO UPDATE SET expires = excluded.expires, client = excluded.client, issued = DEFAULT",
           PgParams().Text(digest).Integer(expires).Text(client))
      .ok();
}

TokenRecord PgFaceStore::Token(const std::string& digest) {
  std::lock_guard lock(mutex_);
  const PgResult found = Connection().Run(
      "SELECT t.expires, c.rights FROM tokens t LEFT JOIN clients c ON c.id = t.client WHERE t.token_hash = $1",
      PgParams().Text(digest));
  // Four cases: the query failed; no such token; a token whose client is no longer in clients, the
  // LEFT JOIN giving null rights; or both known.
  if (!found.ok()) return {false, std::nullopt, std::nullopt};
  if (!found.rows()) return {true, std::nullopt, std::nullopt};
  if (found.IsNull(0, 1)) return {true, found.Integer(0, 0), std::nullopt};
  return {true, found.Integer(0, 0), static_cast<unsigned>(found.Integer(0, 1))};
}

bool PgFaceStore::ForgetTokensExpiredBefore(std::int64_t time) {
  std::lock_guard lock(mutex_);
  // Strictly before: a token expiring at `time` stays.
  return Connection().Run("DELETE FROM tokens WHERE expires < $1", PgParams().Integer(time)).ok();
}

bool PgFaceStore::KeepNewestTokens(std::string_view client, std::int64_t keep) {
  // E.g. keep 2 with three tokens deletes the oldest; keep 0 selects nothing to keep and deletes
  // all of the client's tokens.
  std::lock_guard lock(mutex_);
  // Newest first by expiry, then by issue, so tokens of one second keep their order.
  return Connection()
      .Run("DELETE FROM tokens WHERE client = $1 AND token_hash NOT IN "
           "(SELECT token_hash FROM tokens WHERE client = $1 ORDER BY expires DESC, issued DESC LIMIT $2)",
           PgParams().Text(client).Integer(keep))
      .ok();
}

std::optional<std::vector<StoredClient>> PgFaceStore::ReadClients(const char* sql, const PgParams& params) {
  const PgResult found = Connection().Run(sql, params);
  if (!found.ok()) return std::nullopt;
  std::vector<StoredClient> clients;
  // Columns are taken as id, secret digest, rights, the order both callers select them in.
  for (int row = 0; row < found.rows(); ++row)
    clients.push_back({found.TextAt(row, 0), found.TextAt(row, 1), static_cast<unsigned>(found.Integer(row, 2))});
  return clients;
}

std::optional<std::vector<StoredClient>> PgFaceStore::Clients() {
  std::lock_guard lock(mutex_);
  // Every client, whichever source listed it.
  return ReadClients("SELECT id, secret_digest, rights FROM clients");
}

bool PgFaceStore::ReplaceClients(const std::vector<StoredClient>& clients) {
  std::lock_guard lock(mutex_);
  PgTransaction transaction(Connection());
  // Only this source's clients are compared and locked; clients other sources listed stay
  // untouched.
  const auto before =
      transaction.started()
          ? ReadClients("SELECT id, secret_digest, rights FROM clients WHERE listed_by = $1 FOR UPDATE",
                        PgParams().Text(listSource_))
          : std::nullopt;
  if (!before) return false;
  bool done = true;
  // A client whose secret digest or rights changed counts as leaving: it is deleted with its
  // tokens, then inserted again below.
  for (const std::string& id : ClientsLeaving(*before, clients))
    done = done && db_->Run("DELETE FROM clients WHERE id = $1", PgParams().Text(id)).ok() &&
           db_->Run("DELETE FROM tokens WHERE client = $1", PgParams().Text(id)).ok();
  // Every given client is upserted and claimed for this source, even one another source listed.
  for (const StoredClient& client : clients)
    done = done && db_->Run("INSERT INTO clients(id, secret_digest, rights, listed_by) VALUES($1, $2, $3, $4) "
                            "ON CONFLICT(id) DO UPDATE SET secret_digest = $2, rights = $3, listed_by = $4",
                            PgParams().Text(client.id).Text(client.secretDigest).Integer(client.rights).Text(listSource_))
                      .ok();
  // Any failed statement stops the chain; without Commit the destructor rolls all of it back.
  return done && transaction.Commit();
}

std::optional<StoreCounts> PgFaceStore::Counts() {
  std::lock_guard lock(mutex_);
  // All five counts in one statement, so they come from one snapshot; the fifth counts faces with
  // a non-empty thumbnail.
  const PgResult found = Connection().Run(
      "SELECT (SELECT count(*) FROM groups), (SELECT count(*) FROM users), (SELECT count(*) FROM faces), "
      "(SELECT count(*) FROM descriptors), (SELECT count(*) FROM faces WHERE length(thumbnail) > 0)");
  if (!found.ok() || !found.rows()) return std::nullopt;
  return StoreCounts{found.Integer(0, 0), found.Integer(0, 1), found.Integer(0, 2), found.Integer(0, 3),
                     found.Integer(0, 4)};
}

bool PgFaceStore::InsertFaceRow(const CopiedFace& face, std::int64_t user) {
  const FaceLocation& at = face.location;
  // "left" is quoted because LEFT is an SQL keyword.
  const PgResult inserted = db_->Run(
      "INSERT INTO faces(user_id, face_token, \"left\", top, width, height, rotation, created, thumbnail) "
      "VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9) RETURNING id",
      PgParams()
          .Integer(user)
          .Text(face.faceToken)
          .Real(at.left)
          .Real(at.top)
          .Real(at.width)
          .Real(at.height)
          .Integer(at.rotation)
          .Integer(face.created)
          .Bytes(face.thumbnail));
  if (!inserted.ok() || !inserted.rows()) return false;
  // A descriptor row is written only when dimensions is set.
  return !face.dimensions || db_->Run("INSERT INTO descriptors(face_id, dimensions, vector) VALUES($1, $2, $3)",
                                      PgParams()
                                          .Integer(inserted.Integer(0, 0))
                                          .Integer(*face.dimensions)
                                          .Bytes(face.descriptor))
                                 .ok();
}

bool PgFaceStore::Import(LibrarySource& source, std::string& error) {
  std::lock_guard lock(mutex_);
  PgTransaction transaction(Connection());
  // The emptiness check runs inside the import's transaction; a library is imported only into a
  // store with no groups.
  const PgResult held = transaction.started() ? db_->Run("SELECT count(*) FROM groups") : PgResult();
  if (!held.ok() || !held.rows()) {
    error = "cannot read the database: " + db_->LastError();
    return false;
  }
  if (held.Integer(0, 0) != 0) {
    error = "the database holds a face library already";
    return false;
  }
  std::map<std::string, std::int64_t> groups;
  std::map<std::pair<std::string, std::string>, std::int64_t> users;
  // Groups, users, then faces, each stopping at its first failure; the final Notify sends the
  // default change the listener also reports after reconnecting, so every service reads the whole
  // library again.
  const bool copied =
      source.Groups([&](const CopiedGroup& group) {
        const PgResult row = db_->Run("INSERT INTO groups(name, created) VALUES($1, $2) RETURNING id",
                                      PgParams().Text(group.name).Integer(group.created));
        // A duplicate group name fails emplace and stops the import; the map gives users their
        // group's new id.
        return row.rows() && groups.emplace(group.name, row.Integer(0, 0)).second;
      }) &&
      source.Users([&](const CopiedUser& user) {
        const PgResult row = db_->Run("INSERT INTO users(group_id, name, info) VALUES($1, $2, $3) RETURNING id",
                                      PgParams().Integer(groups[user.group]).Text(user.name).Text(user.info));
        return row.rows() && users.emplace(std::pair(user.group, user.name), row.Integer(0, 0)).second;
      }) &&
      source.Faces([&](const CopiedFace& face) {
        // A face whose group and user were not imported stops the import.
        const auto user = users.find({face.group, face.user});
        return user != users.end() && InsertFaceRow(face, user->second);
      }) &&
      Notify({});
  // Any failure returns before or in Commit, so the store stays empty.
  if (!copied || !transaction.Commit()) {
    error = "cannot copy the library: " + db_->LastError();
    return false;
  }
  return true;
}

std::unique_ptr<ChangeWatch> PgFaceStore::WatchChanges(ChangeHandler changed) {
  // The listener opens its own connection from uri_, apart from db_ and reader_.
  return std::make_unique<PgChangeListener>(uri_, kLibraryChannel, std::move(changed));
}

}  // namespace vantorel::service
