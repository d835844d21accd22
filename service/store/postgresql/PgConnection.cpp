/*
 * Wraps libpq so that every statement goes through PQexecParams with parameters and results in
 * binary form: PgParams keeps each value's type oid beside its wire bytes, PgResult owns the
 * pg_result and decodes big-endian integers and doubles, and PgTransaction rolls back from its
 * destructor unless a commit succeeded.
 */
#include "service/store/postgresql/PgConnection.h"

#include <libpq-fe.h>

#include <cstring>

namespace vantorel::service {
namespace {

// Type oids of the PostgreSQL catalogue.
constexpr unsigned kBool = 16;
constexpr unsigned kBytea = 17;
constexpr unsigned kInt8 = 20;
constexpr unsigned kText = 25;
constexpr unsigned kFloat8 = 701;
constexpr int kBinary = 1;

// Network byte order, as binary int8 and float8 take it: the lowest byte goes last, so 1 becomes
// seven zero bytes then 0x01.
std::string BigEndian(std::uint64_t value) {
  std::string bytes(8, '\0');
  for (int i = 7; i >= 0; --i, value >>= 8) bytes[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xff);
  return bytes;
}

std::uint64_t FromBigEndian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (const char byte : bytes) value = (value << 8) | static_cast<unsigned char>(byte);
  return value;
}

}  // namespace

PgParams& PgParams::Add(unsigned type, std::string value) {
  types_.push_back(type);
  values_.push_back(std::move(value));
  return *this;
}

PgParams& PgParams::Text(std::string_view value) { return Add(kText, std::string(value)); }

PgParams& PgParams::Bytes(std::string_view value) { return Add(kBytea, std::string(value)); }

// Two's complement passes through the unsigned cast unchanged, so -1 goes out as eight 0xff bytes.
PgParams& PgParams::Integer(std::int64_t value) { return Add(kInt8, BigEndian(static_cast<std::uint64_t>(value))); }

PgParams& PgParams::Real(double value) {
  std::uint64_t bits = 0;
  // The double's bit pattern is sent as is, which matches float8's binary form of an IEEE 754
  // double.
  std::memcpy(&bits, &value, sizeof bits);
  return Add(kFloat8, BigEndian(bits));
}

PgParams& PgParams::Flag(bool value) { return Add(kBool, std::string(1, value ? '\1' : '\0')); }

void PgResult::Clear::operator()(pg_result* result) const { PQclear(result); }

PgResult::PgResult(pg_result* result) : result_(result) {}

bool PgResult::ok() const {
  const ExecStatusType status = result_ ? PQresultStatus(result_.get()) : PGRES_FATAL_ERROR;
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

int PgResult::rows() const { return ok() ? PQntuples(result_.get()) : 0; }

bool PgResult::IsNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }

std::string_view PgResult::BytesAt(int row, int column) const {
  return {PQgetvalue(result_.get(), row, column), static_cast<std::size_t>(PQgetlength(result_.get(), row, column))};
}

std::int64_t PgResult::Integer(int row, int column) const {
  const std::string_view bytes = BytesAt(row, column);
  const std::uint64_t value = FromBigEndian(bytes);
  // Narrower integers are sign-extended from their own width.
  const int unused = 64 - static_cast<int>(bytes.size()) * 8;
  // E.g. an int4 of -2 arrives as ff ff ff fe: value is 0xfffffffe, unused is 32, and shifting
  // left then arithmetically right gives -2; an int8 has nothing unused and is cast directly.
  return unused > 0 ? static_cast<std::int64_t>(value << unused) >> unused : static_cast<std::int64_t>(value);
}

double PgResult::Real(int row, int column) const {
  const std::uint64_t bits = FromBigEndian(BytesAt(row, column));
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::int64_t PgResult::Changed() const {
  const char* count = result_ ? PQcmdTuples(result_.get()) : "";
  // PQcmdTuples gives an empty string for commands that report no count, read here as 0.
  return *count ? std::stoll(count) : 0;
}

std::string PgResult::State() const {
  const char* state = result_ ? PQresultErrorField(result_.get(), PG_DIAG_SQLSTATE) : nullptr;
  return state ? state : "";
}

std::unique_ptr<PgConnection> PgConnection::Connect(const std::string& uri, std::string& error) {
  // With the third argument 1 libpq expands the dbname value as a connection string, so `uri` may
  // carry any of its settings.
  const char* keys[] = {"dbname", "connect_timeout", "keepalives_idle", "keepalives_interval", "keepalives_count",
                        "tcp_user_timeout", "application_name", nullptr};
  // Keepalives start after 5 s idle and give up after 2 probes 2 s apart, about 9 s in all;
  // tcp_user_timeout is in milliseconds.
  const char* values[] = {uri.c_str(), "3", "5", "2", "2", "5000", "vantorel-service", nullptr};
  pg_conn* conn = PQconnectdbParams(keys, values, 1);
  // Owned before the status check, so a failed connection is still finished by the destructor.
  std::unique_ptr<PgConnection> connection(new PgConnection(conn));
  if (PQstatus(conn) != CONNECTION_OK) {
    error = "cannot connect to the database: " + connection->LastError();
    return nullptr;
  }
  // Quiet: notices of IF NOT EXISTS would go to standard error.
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
  return connection;
}

PgConnection::~PgConnection() { PQfinish(conn_); }

PgResult PgConnection::Run(const char* sql, const PgParams& params) {
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats(params.values_.size(), kBinary);
  for (const std::string& value : params.values_) {
    values.push_back(value.data());
    lengths.push_back(static_cast<int>(value.size()));
  }
  // The final kBinary asks for every result column in binary, which is why PgResult reads raw
  // bytes rather than text forms.
  return PgResult(PQexecParams(conn_, sql, static_cast<int>(values.size()), params.types_.data(), values.data(),
                               lengths.data(), formats.data(), kBinary));
}

bool PgConnection::RunScript(const char* sql) { return PgResult(PQexec(conn_, sql)).ok(); }

bool PgConnection::EnsureConnected() {
  if (PQstatus(conn_) == CONNECTION_OK) return true;
  // PQreset blocks while it reconnects with the same settings Connect gave.
  PQreset(conn_);
  return PQstatus(conn_) == CONNECTION_OK;
}

std::string PgConnection::LastError() const {
  // libpq ends its messages with a newline; trimming lets Connect embed them in its own message.
  std::string message = PQerrorMessage(conn_);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message;
}

PgTransaction::PgTransaction(PgConnection& connection)
    : connection_(connection), started_(connection.RunScript("BEGIN")) {}

PgTransaction::~PgTransaction() {
  // A failed COMMIT leaves done_ false, so ROLLBACK still runs here.
  if (started_ && !done_) connection_.RunScript("ROLLBACK");
}

bool PgTransaction::Commit() {
  done_ = started_ && connection_.RunScript("COMMIT");
  return done_;
}

}  // namespace vantorel::service
