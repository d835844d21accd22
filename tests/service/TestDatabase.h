#pragma once
// The store a test's service keeps its library in: the SQLite file of its
// data folder, or a PostgreSQL database of its own, made on the server the
// PG* variables name (pg_virtualenv sets them) and dropped at the end.
#include <gtest/gtest.h>

#include <string>

namespace vantorel::service::testing {

// TwoOnPostgresql: two services share one PostgreSQL database, and every
// client's requests take turns between them.
enum class StoreKind { Sqlite, Postgresql, TwoOnPostgresql };

// "Sqlite", "Postgresql" or "TwoOnPostgresql", to name the instances of a test.
std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info);

// libpq's URI of `database` on the server the PG* variables name; empty
// when none of them is set.
std::string ServerUri(const std::string& database);

class TestDatabase {
 public:
  explicit TestDatabase(StoreKind kind);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // A PostgreSQL database was wanted, but no server is named.
  bool unavailable() const { return unavailable_; }
  // What went wrong making it; empty when nothing did.
  const std::string& error() const { return error_; }
  // The database's URI; empty for SQLite.
  const std::string& uri() const { return uri_; }
  // How many services share it.
  int services() const { return services_; }

 private:
  bool unavailable_ = false;
  std::string name_;
  std::string uri_;
  std::string error_;
  int services_ = 1;
};

// Parameterised by the store, with the database made before the service:
// fixtures declare `database` before their RunningService.
class StoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override;
  TestDatabase database{GetParam()};
};

#define VANTOREL_ON_EVERY_STORE(Fixture)                                                                  \
  INSTANTIATE_TEST_SUITE_P(Stores, Fixture,                                                               \
                           ::testing::Values(::vantorel::service::testing::StoreKind::Sqlite,              \
                                             ::vantorel::service::testing::StoreKind::Postgresql),         \
                           ::vantorel::service::testing::StoreKindName)

// The endpoint tests: besides each store, two services on one PostgreSQL
// database, as behind a balancer, must answer as one service does.
#define VANTOREL_ON_EVERY_STORE_AND_TWO_SERVICES(Fixture)                                                 \
  INSTANTIATE_TEST_SUITE_P(Stores, Fixture,                                                               \
                           ::testing::Values(::vantorel::service::testing::StoreKind::Sqlite,              \
                                             ::vantorel::service::testing::StoreKind::Postgresql,          \
                                             ::vantorel::service::testing::StoreKind::TwoOnPostgresql),    \
                           ::vantorel::service::testing::StoreKindName)

}  // namespace vantorel::service::testing
