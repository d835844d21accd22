#pragma once
// A libpq connection with bound parameters: values never become SQL text.
// Parameters and results travel in binary, so bytea and numbers need no
// quoting or parsing of text forms.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace vantorel::service {

// The parameters of one statement, $1 first.
class PgParams {
 public:
  PgParams& Text(std::string_view value);
  PgParams& Bytes(std::string_view value);
  PgParams& Integer(std::int64_t value);
  PgParams& Real(double value);
  PgParams& Flag(bool value);

 private:
  friend class PgConnection;
  PgParams& Add(unsigned type, std::string value);
  std::vector<unsigned> types_;
  std::vector<std::string> values_;
};

class PgResult {
 public:
  explicit PgResult(pg_result* result = nullptr);

  // True when the statement ran (with or without rows).
  bool ok() const;
  int rows() const;
  bool IsNull(int row, int column) const;
  // Text and bytea alike: the value's bytes.
  std::string_view BytesAt(int row, int column) const;
  std::string TextAt(int row, int column) const { return std::string(BytesAt(row, column)); }
  // int2, int4 and int8 columns.
  std::int64_t Integer(int row, int column) const;
  double Real(int row, int column) const;
  // Rows a change touched.
  std::int64_t Changed() const;
  // The server's SQLSTATE, empty when it gave none.
  std::string State() const;

 private:
  struct Clear {
    void operator()(pg_result* result) const;
  };
  std::unique_ptr<pg_result, Clear> result_;
};

class PgConnection {
 public:
  // `uri` is libpq's (postgresql://... or key=value). A short connect
  // timeout and keepalives are added, so a lost server is noticed within a
  // request's time. Nothing when it cannot connect, with libpq's reason in `error`.
  static std::unique_ptr<PgConnection> Connect(const std::string& uri, std::string& error);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  PgResult Run(const char* sql, const PgParams& params = {});
  // Several statements without parameters, as for the schema.
  bool RunScript(const char* sql);
  // Connects again when the connection was lost; true when it is usable.
  bool EnsureConnected();
  std::string LastError() const;
  pg_conn* raw() { return conn_; }

 private:
  explicit PgConnection(pg_conn* conn) : conn_(conn) {}
  pg_conn* conn_;
};

// BEGIN ... COMMIT on one connection, rolled back unless committed.
class PgTransaction {
 public:
  explicit PgTransaction(PgConnection& connection);
  ~PgTransaction();
  PgTransaction(const PgTransaction&) = delete;
  PgTransaction& operator=(const PgTransaction&) = delete;

  bool started() const { return started_; }
  bool Commit();

 private:
  PgConnection& connection_;
  bool started_;
  bool done_ = false;
};

}  // namespace vantorel::service
