/*
 * Brings a PostgreSQL database to the last schema in kMigrations. A transaction-scoped advisory
 * lock makes services that start together take turns. The version is read from schema_version,
 * each missing migration runs in order and advances the recorded version, and all of it commits
 * together. A database recorded as newer than the list is refused.
 */
#include "service/store/postgresql/PgSchema.h"

#include <iterator>

namespace vantorel::service {
namespace {

// Held while the schema is checked and changed, so services starting
// together do not both migrate.
constexpr std::int64_t kSchemaLock = 0x76616e746f72;

// Changes in order; the nth makes version n. Each runs in the transaction
// that records it.
constexpr const char* kMigrations[] = {
    R"sql(
CREATE TABLE groups(
  id bigserial PRIMARY KEY,
  name text NOT NULL UNIQUE,
  created bigint NOT NULL);
CREATE TABLE users(
  id bigserial PRIMARY KEY,
  group_id bigint NOT NULL REFERENCES groups(id),
  name text NOT NULL,
  info text NOT NULL DEFAULT '',
  UNIQUE(group_id, name));
CREATE INDEX users_by_group ON users(group_id, id);
CREATE TABLE faces(
  id bigserial PRIMARY KEY,
  user_id bigint NOT NULL REFERENCES users(id),
  face_token text NOT NULL,
  "left" double precision NOT NULL, top double precision NOT NULL,
  width double precision NOT NULL, height double precision NOT NULL,
  rotation integer NOT NULL,
  created bigint NOT NULL,
  thumbnail bytea);
CREATE INDEX faces_by_user ON faces(user_id);
CREATE TABLE descriptors(
  face_id bigint PRIMARY KEY REFERENCES faces(id),
  dimensions integer NOT NULL,
  vector bytea NOT NULL);
CREATE TABLE tokens(
  token_hash text PRIMARY KEY,
  expires bigint NOT NULL,
  client text NOT NULL DEFAULT '',
  issued bigserial);
CREATE INDEX tokens_by_client ON tokens(client, expires);
CREATE TABLE clients(
  id text PRIMARY KEY,
  secret text NOT NULL);
)sql",
    // Secrets kept only as digests, the operations each client may use and
    // the list that gave it. Every service lists its clients again at its start.
    R"sql(
DELETE FROM clients;
ALTER TABLE clients DROP COLUMN secret;
ALTER TABLE clients ADD COLUMN secret_digest text NOT NULL;
ALTER TABLE clients ADD COLUMN rights integer NOT NULL;
ALTER TABLE clients ADD COLUMN listed_by text NOT NULL;
)sql",
};

}  // namespace

bool PreparePgSchema(PgConnection& connection, std::string& error) {
  PgTransaction transaction(connection);
  // pg_advisory_xact_lock waits for any other holder of kSchemaLock and is released only when this
  // transaction ends, so a second service blocks here until the first has committed, then reads
  // the version it left; the table is created only once the lock is held.
  const bool locked = transaction.started() &&
                      connection.Run("SELECT pg_advisory_xact_lock($1)", PgParams().Integer(kSchemaLock)).ok() &&
                      connection.RunScript("CREATE TABLE IF NOT EXISTS schema_version(version integer NOT NULL)");
  const PgResult version = locked ? connection.Run("SELECT version FROM schema_version") : PgResult();
  if (!version.ok()) {
    error = "cannot read the schema version: " + connection.LastError();
    return false;
  }
  // An empty table is a new one: version 0, and a row holding 0 is inserted so the UPDATE in the
  // loop has a row to change.
  std::int64_t done = version.rows() ? version.Integer(0, 0) : 0;
  if (!version.rows() && !connection.RunScript("INSERT INTO schema_version VALUES(0)")) return false;
  // Refused before any change is made; a version equal to the count of migrations skips the loop
  // and only commits.
  if (done > static_cast<std::int64_t>(std::size(kMigrations))) {
    error = "the database's schema is newer than this service (version " + std::to_string(done) + ")";
    return false;
  }
  // From `done` to the end: with version 1 and two migrations, only kMigrations[1] runs and the
  // version becomes 2. Every step and version update shares the transaction opened above.
  for (; done < static_cast<std::int64_t>(std::size(kMigrations)); ++done) {
    if (!connection.RunScript(kMigrations[done]) ||
        !connection.Run("UPDATE schema_version SET version = $1", PgParams().Integer(done + 1)).ok()) {
      error = "cannot bring the schema to version " + std::to_string(done + 1) + ": " + connection.LastError();
      return false;
    }
  }
  if (!transaction.Commit()) {
    error = "cannot record the schema: " + connection.LastError();
    return false;
  }
  return true;
}

}  // namespace vantorel::service
