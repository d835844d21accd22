#pragma once
// vantorel-service copy: a SQLite face library into an empty PostgreSQL
// database, whole (groups, users and their information, faces with their
// places, descriptors and thumbnails), then the counts of both compared.
#include <optional>
#include <string>

#include "service/store/StoreCounts.h"

namespace vantorel::service {

// Copies the SQLite file `sqlitePath` (which must exist) into the PostgreSQL
// database `uri` (which must hold no library yet). The counts copied, or
// nothing with the reason in `error`.
std::optional<StoreCounts> CopyLibrary(const std::string& sqlitePath, const std::string& uri, std::string& error);

}  // namespace vantorel::service
