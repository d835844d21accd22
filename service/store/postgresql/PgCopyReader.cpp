/*
 * Streams a COPY TO STDOUT in binary format: CopyRowsOut pulls the pieces libpq delivers and feeds
 * them to BinaryCopyParser, which checks the header once, splits each row into field views for the
 * callback and stops at the trailer. Bytes of a row not yet whole wait in pending_ until more
 * arrive.
 */
#include "service/store/postgresql/PgCopyReader.h"

#include <libpq-fe.h>

#include <cstdint>
#include <memory>

namespace vantorel::service {
namespace {

constexpr std::string_view kSignature("PGCOPY\n\377\r\n\0", 11);
// Signature, flags and the length of the header extension.
constexpr std::size_t kHeaderSize = 11 + 4 + 4;
// 0 can mean incomplete because any whole row or trailer takes at least two bytes.
constexpr std::size_t kNotYet = 0;
constexpr std::size_t kMalformed = std::string_view::npos;

std::uint32_t Read32(std::string_view data, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(data[at + i]);
  return value;
}

std::int16_t Read16(std::string_view data, std::size_t at) {
  return static_cast<std::int16_t>((static_cast<unsigned char>(data[at]) << 8) | static_cast<unsigned char>(data[at + 1]));
}

}  // namespace

// One row, or the trailer; kNotYet when `data` does not hold it whole.
std::size_t BinaryCopyParser::ParseRow(std::string_view data) {
  // A row starts with a 16-bit field count; -1 there is the trailer.
  if (data.size() < 2) return kNotYet;
  const std::int16_t count = Read16(data, 0);
  if (count == -1) {
    finished_ = true;
    return 2;
  }
  if (count < 0) return kMalformed;
  fields_.clear();
  std::size_t at = 2;
  for (std::int16_t field = 0; field < count; ++field) {
    if (data.size() < at + 4) return kNotYet;
    // Each field is a 32-bit length then its bytes; -1 is NULL, kept as an empty view, so NULL and
    // empty look alike to the callback.
    const auto length = static_cast<std::int32_t>(Read32(data, at));
    at += 4;
    if (length < 0) {
      fields_.emplace_back();
      continue;
    }
    if (data.size() < at + static_cast<std::size_t>(length)) return kNotYet;
    fields_.push_back(data.substr(at, static_cast<std::size_t>(length)));
    at += static_cast<std::size_t>(length);
  }
  // The views point into `data`; the callback runs only once a row is whole, so a row cut across
  // pieces is parsed again from its start later but reported once.
  row_(fields_);
  return at;
}

std::size_t BinaryCopyParser::Parse(std::string_view data) {
  std::size_t taken = 0;
  if (!headerRead_) {
    if (data.size() < kHeaderSize) return kNotYet;
    if (data.substr(0, kSignature.size()) != kSignature) return kMalformed;
    // The extension length follows the 11-byte signature and 4 flag bytes; with no extension the
    // header is 19 bytes.
    const std::size_t header = kHeaderSize + Read32(data, 15);
    if (data.size() < header) return kNotYet;
    headerRead_ = true;
    taken = header;
  }
  while (!finished_ && taken < data.size()) {
    const std::size_t row = ParseRow(data.substr(taken));
    if (row == kMalformed) return kMalformed;
    if (row == kNotYet) break;
    taken += row;
  }
  if (finished_ && taken < data.size()) return kMalformed;
  return taken;
}

bool BinaryCopyParser::Feed(std::string_view piece) {
  if (broken_) return false;
  // Rows mostly come one to a piece: parse in place, keep only a rest.
  if (pending_.empty()) {
    const std::size_t taken = Parse(piece);
    broken_ = taken == kMalformed;
    // Only the unparsed rest is copied, e.g. a piece ending in half a row.
    if (!broken_) pending_.assign(piece.substr(taken));
    return !broken_;
  }
  pending_.append(piece);
  const std::size_t taken = Parse(pending_);
  broken_ = taken == kMalformed;
  if (!broken_) pending_.erase(0, taken);
  return !broken_;
}

bool CopyRowsOut(PgConnection& connection, const char* copySql,
                 const std::function<void(const std::vector<std::string_view>& fields)>& row) {
  pg_conn* conn = connection.raw();
  struct Clear {
    void operator()(PGresult* result) const { PQclear(result); }
  };
  const std::unique_ptr<PGresult, Clear> started(PQexec(conn, copySql));
  if (PQresultStatus(started.get()) != PGRES_COPY_OUT) return false;
  BinaryCopyParser parser(row);
  bool parsed = true;
  char* buffer = nullptr;
  int length = 0;
  // Pieces are still drained after a parse failure, so the copy runs to its end and the connection
  // stays usable.
  while ((length = PQgetCopyData(conn, &buffer, 0)) > 0) {
    parsed = parsed && parser.Feed(std::string_view(buffer, static_cast<std::size_t>(length)));
    PQfreemem(buffer);
  }
  // The copy's own result, then none: the connection is free again.
  bool succeeded = length == -1;
  // A length of -1 means the copy ended and -2 a failure; only -1 with every result COMMAND_OK
  // counts.
  while (PGresult* result = PQgetResult(conn)) {
    succeeded = succeeded && PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
  }
  return succeeded && parsed && parser.finished();
}

}  // namespace vantorel::service
