#include "service/program/LibraryCopy.h"

#include <filesystem>

#include "service/store/postgresql/PgFaceStore.h"
#include "service/store/sqlite/SqliteFaceStore.h"

namespace vantorel::service {

std::optional<StoreCounts> CopyLibrary(const std::string& sqlitePath, const std::string& uri, std::string& error) {
  std::error_code missing;
  if (!std::filesystem::is_regular_file(sqlitePath, missing)) {
    error = sqlitePath + " is no face library";
    return std::nullopt;
  }
  auto db = Database::Open(sqlitePath, error);
  if (!db) return std::nullopt;
  SqliteFaceStore from(std::move(db));
  auto to = PgFaceStore::Open(uri, error);
  if (!to || !to->Import(from, error)) return std::nullopt;
  const auto read = from.Counts();
  const auto written = to->Counts();
  if (!read || !written || !(*read == *written)) {
    error = "the copy does not hold what the library holds";
    return std::nullopt;
  }
  return written;
}

}  // namespace vantorel::service
