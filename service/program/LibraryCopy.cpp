/*
 * Copies a SQLite face library into PostgreSQL. The file is opened read-only and wrapped in a
 * CheckedLibrary, then imported through it into the PostgreSQL store. Afterwards the store's own
 * counts must equal what passed the checks. Any failing step returns nothing with the reason in
 * error.
 */
#include "service/program/LibraryCopy.h"

#include <filesystem>

#include "service/recognition/DescriptorNet.h"
#include "service/store/postgresql/PgFaceStore.h"
#include "service/store/sqlite/SqliteFaceStore.h"

namespace vantorel::service {

std::optional<CopyReport> CopyLibrary(const std::string& sqlitePath, const std::string& uri, std::string& error) {
  std::error_code missing;
  // The error_code overload does not throw, so a missing path, an unreadable one or a directory
  // all get the same message.
  if (!std::filesystem::is_regular_file(sqlitePath, missing)) {
    error = sqlitePath + " is no face library";
    return std::nullopt;
  }
  auto db = Database::OpenReadOnly(sqlitePath, error);
  if (!db) return std::nullopt;
  SqliteFaceStore from(std::move(db));
  CheckedLibrary checked(from, DescriptorNet::kDescriptorSize);
  auto to = PgFaceStore::Open(uri, error);
  if (!to || !to->Import(checked, error)) return std::nullopt;
  const auto written = to->Counts();
  // Counts that differ make the copy fail even though Import reported success.
  if (!written || !(*written == checked.passed())) {
    error = "the copy does not hold what was taken from the library";
    return std::nullopt;
  }
  return CopyReport{*written, checked.refused()};
}

}  // namespace vantorel::service
