/*
 * Gives each test a PostgreSQL database of its own on the server the libpq PG* variables name, and
 * names the store instances of parameterised tests. The constructor builds a server URI from the
 * variables, creates a randomly named database over a connection to the server's default database,
 * and keeps the new database's URI. The destructor drops that database through the same kind of
 * connection. StoreTest::SetUp skips a test when no server is named and fails it when creating the
 * database failed.
 */
#include "tests/service/TestDatabase.h"

#include <cstdlib>

#include "service/security/Crypto.h"
#include "service/store/postgresql/PgConnection.h"

namespace vantorel::service::testing {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Keeps ASCII letters, digits, '-', '_' and '.', and writes every other byte as '%' plus two
// upper-case hex digits: "/tmp/pg" becomes "%2Ftmp%2Fpg" and "a b" becomes "a%20b".
std::string PercentEncoded(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string encoded;
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}

// Runs one statement of ours (no request text) on the server's own database.
bool RunOnServer(const std::string& sql, std::string& error) {
  const std::string defaultDatabase = Variable("PGDATABASE");
  // Connects to PGDATABASE, or to "postgres" when that is unset, because the test database does
  // not exist yet when it is created and cannot be dropped from a connection to itself.
  auto connection = PgConnection::Connect(ServerUri(defaultDatabase.empty() ? "postgres" : defaultDatabase), error);
  if (!connection) return false;
  if (connection->RunScript(sql.c_str())) return true;
  error = connection->LastError();
  return false;
}

}  // namespace

std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info) {
  switch (info.param) {
    case StoreKind::Sqlite: return "Sqlite";
    case StoreKind::Postgresql: return "Postgresql";
    case StoreKind::TwoOnPostgresql: return "TwoOnPostgresql";
  }
  return "";
}

std::string ServerUri(const std::string& database) {
  const char* names[] = {"host", "port", "user", "password"};
  const char* variables[] = {"PGHOST", "PGPORT", "PGUSER", "PGPASSWORD"};
  std::string query;
  for (std::size_t i = 0; i < std::size(names); ++i)
    if (const std::string value = Variable(variables[i]); !value.empty())
      query += (query.empty() ? "?" : "&") + std::string(names[i]) + "=" + PercentEncoded(value);
  if (query.empty() && Variable("PGDATABASE").empty()) return "";
  return "postgresql:///" + PercentEncoded(database) + query;
}

TestDatabase::TestDatabase(StoreKind kind) {
  // SQLite needs no server, so unavailable_ stays false and uri_ stays empty.
  if (kind == StoreKind::Sqlite) return;
  if (kind == StoreKind::TwoOnPostgresql) services_ = 2;
  if (ServerUri("postgres").empty()) {
    unavailable_ = true;
    return;
  }
  const std::string name = "vantorel_test_" + RandomHex(8);
  // The name goes unquoted into the SQL. On failure, error_ holds the message, and name_ and uri_
  // stay empty, so the destructor drops nothing.
  if (!RunOnServer("CREATE DATABASE " + name, error_)) return;
  name_ = name;
  uri_ = ServerUri(name);
}

TestDatabase::~TestDatabase() {
  std::string ignored;
  // WITH (FORCE) ends sessions still connected to the database, such as a service's listener, so
  // the drop is not refused. Its error is ignored.
  if (!name_.empty()) RunOnServer("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)", ignored);
}

void StoreTest::SetUp() {
  if (database.unavailable())
    GTEST_SKIP() << "no PostgreSQL server named: PGHOST, PGPORT, PGUSER, PGPASSWORD and PGDATABASE are unset "
                    "(ctest runs these tests under pg_virtualenv)";
  // A named server on which CREATE DATABASE failed makes the test fail with the server's message
  // instead of skipping it.
  ASSERT_EQ(database.error(), "");
}

}  // namespace vantorel::service::testing
