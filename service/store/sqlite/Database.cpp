#include "service/store/sqlite/Database.h"

#include <sqlite3.h>

#include <filesystem>
#include <iterator>
#include <string>

namespace vantorel::service {
namespace {

// IF NOT EXISTS leaves existing tables as they are, so this stays the first schema and any later
// change belongs in kMigrations, where user_version records it.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS groups(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS users(
  id INTEGER PRIMARY KEY,
  group_id INTEGER NOT NULL REFERENCES groups(id),
  name TEXT NOT NULL,
  info TEXT NOT NULL DEFAULT '',
  UNIQUE(group_id, name));
CREATE TABLE IF NOT EXISTS faces(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  face_token TEXT NOT NULL,
  left REAL NOT NULL, top REAL NOT NULL, width REAL NOT NULL, height REAL NOT NULL,
  rotation INTEGER NOT NULL,
  created INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS faces_by_user ON faces(user_id);
CREATE TABLE IF NOT EXISTS descriptors(
  face_id INTEGER PRIMARY KEY REFERENCES faces(id),
  dimensions INTEGER NOT NULL,
  vector BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS tokens(
  token_hash TEXT PRIMARY KEY,
  expires INTEGER NOT NULL);
)sql";

// Changes to the first schema, in order; the database's user_version counts
// those made. Each runs in the transaction that records it.
constexpr const char* kMigrations[] = {
    // Thumbnails of the faces, kept for listing them; faces stored before
    // have none.
    "ALTER TABLE faces ADD COLUMN thumbnail BLOB",
    // A group's users in the order they were made, a page at a time.
    "CREATE INDEX users_by_group ON users(group_id, id)",
    // Tokens by the client they were made for, so each client's are capped.
    "ALTER TABLE tokens ADD COLUMN client TEXT NOT NULL DEFAULT ''; "
    "CREATE INDEX tokens_by_client ON tokens(client, expires)",
    // The pairs listed at the last start, so a pair changed or removed while
    // the service was down loses the tokens it had.
    "CREATE TABLE clients(id TEXT PRIMARY KEY, secret_digest TEXT NOT NULL, rights INTEGER NOT NULL)",
};

}  // namespace

void Statement::Finalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Statement::Statement(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  ok_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) == SQLITE_OK;
  // The handle is taken whether or not preparing succeeded; a failed prepare leaves ok_ false, so
  // every later Bind and Step is skipped.
  statement_.reset(raw);
}

Statement& Statement::Bind(int index, std::int64_t value) {
  ok_ = ok_ && sqlite3_bind_int64(statement_.get(), index, value) == SQLITE_OK;
  return *this;
}

Statement& Statement::Bind(int index, double value) {
  ok_ = ok_ && sqlite3_bind_double(statement_.get(), index, value) == SQLITE_OK;
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` need not outlive the call.
  ok_ = ok_ && sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8) == SQLITE_OK;
  return *this;
}

Statement& Statement::BindBlob(int index, const void* data, std::size_t size) {
  ok_ = ok_ && sqlite3_bind_blob64(statement_.get(), index, data, size, SQLITE_TRANSIENT) == SQLITE_OK;
  return *this;
}

bool Statement::Step() {
  if (!ok_) return false;
  const int result = sqlite3_step(statement_.get());
  if (result == SQLITE_ROW) return true;
  // SQLITE_DONE returns false with ok_ still true; any other result, such as busy or a constraint
  // error, sets ok_ false, which also stops later Steps.
  ok_ = result == SQLITE_DONE;
  return false;
}

bool Statement::Run() {
  // A row Step may yield is ignored; only an error makes Run false.
  Step();
  return ok_;
}

std::int64_t Statement::Integer(int column) const { return sqlite3_column_int64(statement_.get(), column); }

double Statement::Real(int column) const { return sqlite3_column_double(statement_.get(), column); }

std::string Statement::TextAt(int column) const {
  const auto* text = sqlite3_column_text(statement_.get(), column);
  const int size = sqlite3_column_bytes(statement_.get(), column);
  // A NULL column gives an empty string here; IsNull tells the two apart.
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

std::string Statement::BlobAt(int column) const {
  const void* blob = sqlite3_column_blob(statement_.get(), column);
  const int size = sqlite3_column_bytes(statement_.get(), column);
  return blob ? std::string(static_cast<const char*>(blob), static_cast<std::size_t>(size)) : std::string();
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL; }

std::unique_ptr<Database> Database::Open(const std::string& path, std::string& error) {
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  const int opened = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // Wrapped before the check so the destructor closes the handle that sqlite3_open_v2 can return
  // even when opening fails, after its message is read.
  std::unique_ptr<Database> db(new Database(raw));
  if (opened != SQLITE_OK) {
    error = "cannot open " + path + ": " + sqlite3_errmsg(raw);
    return nullptr;
  }
  // The connection waits up to 5000 ms for a lock held elsewhere before a statement fails as busy.
  sqlite3_busy_timeout(raw, 5000);
  // WAL with full syncs: a committed registration survives a killed process
  // and a lost machine alike.
  // secure_delete: what is deleted is overwritten in the file, not only unlinked.
  const bool ready = db->Execute("PRAGMA journal_mode=WAL") && db->Execute("PRAGMA synchronous=FULL") &&
                     db->Execute("PRAGMA foreign_keys=ON") && db->Execute("PRAGMA secure_delete=ON") &&
                     db->Execute(kSchema) && db->Migrate();
  if (!ready) {
    error = "cannot prepare " + path + ": " + sqlite3_errmsg(raw);
    return nullptr;
  }
  return db;
}

namespace {

// A file: URI of `path`; without a log beside it, marked immutable, so
// that reading creates no log or shared-memory file next to it.
std::string ReadOnlyUri(const std::string& path) {
  std::string uri = "file:";
  for (const char c : path) {
    // These would begin an escape, a query or a fragment in the URI, so they are written as %XX: a
    // '?' becomes %3F.
    if (c == '%' || c == '?' || c == '#') {
      static const char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[c & 0xF];
    } else {
      uri += c;
    }
  }
  std::error_code unused;
  // immutable=1 is added only when no -wal file lies beside the file; with a log present the open
  // stays plain read-only. A failing exists check counts as no log.
  return uri + (std::filesystem::exists(path + "-wal", unused) ? "?mode=ro" : "?mode=ro&immutable=1");
}

}  // namespace

std::unique_ptr<Database> Database::OpenReadOnly(const std::string& path, std::string& error) {
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX;
  const int opened = sqlite3_open_v2(ReadOnlyUri(path).c_str(), &raw, flags, nullptr);
  std::unique_ptr<Database> db(new Database(raw));
  if (opened != SQLITE_OK) {
    error = "cannot open " + path + ": " + sqlite3_errmsg(raw);
    return nullptr;
  }
  // Any of the three failing gives the same message; trusted_schema=OFF keeps functions named in
  // the file's views and triggers from running.
  if (!db->Execute("PRAGMA trusted_schema=OFF") || !db->Execute("PRAGMA query_only=ON") || !db->IsCurrentLibrary()) {
    error = path + " is no face library of this version (a library made by an older service is brought up to "
                   "date by starting the service on it once)";
    return nullptr;
  }
  return db;
}

bool Database::IsCurrentLibrary() {
  auto version = Prepare("PRAGMA user_version");
  // The version must equal the number of migrations exactly, so both an older and a newer file are
  // refused.
  if (!version.Step() || static_cast<std::size_t>(version.Integer(0)) != std::size(kMigrations)) return false;
  auto tables = Prepare(
      "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('groups', 'users', 'faces', 'descriptors')");
  // All four library tables must exist by name; tokens and clients are not checked.
  return tables.Step() && tables.Integer(0) == 4;
}

Database::~Database() { sqlite3_close_v2(db_); }

bool Database::Migrate() {
  auto version = Prepare("PRAGMA user_version");
  if (!version.Step()) return false;
  // Each pending migration commits on its own with the version it makes: from user_version 2, the
  // third and fourth run and record 3 and 4, and a failure keeps those already committed.
  for (auto done = static_cast<std::size_t>(version.Integer(0)); done < std::size(kMigrations); ++done) {
    Transaction transaction(*this);
    const std::string record = "PRAGMA user_version=" + std::to_string(done + 1);
    if (!transaction.started() || !Execute(kMigrations[done]) || !Execute(record.c_str()) || !transaction.Commit())
      return false;
  }
  return true;
}

bool Database::ForgetDeleted() { return Execute("PRAGMA wal_checkpoint(TRUNCATE)"); }

// sqlite3_exec runs every statement in the text, which kSchema and the two-statement token
// migration need; Prepare would compile only the first.
bool Database::Execute(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

std::int64_t Database::Changes() const { return sqlite3_changes64(db_); }

// IMMEDIATE takes the write lock at BEGIN, so a competing writer waits here under the busy timeout
// rather than failing later inside the transaction.
Transaction::Transaction(Database& db) : db_(db), started_(db.Execute("BEGIN IMMEDIATE")) {}

Transaction::~Transaction() {
  if (started_ && !done_) db_.Execute("ROLLBACK");
}

bool Transaction::Commit() {
  // A failed COMMIT leaves done_ false, so the destructor still rolls back; without a started
  // transaction nothing is executed.
  done_ = started_ && db_.Execute("COMMIT");
  return done_;
}

}  // namespace vantorel::service
