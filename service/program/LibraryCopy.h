#pragma once
// vantorel-service copy: a SQLite face library into an empty PostgreSQL
// database (groups, users and their information, faces with their places,
// descriptors and thumbnails), each row checked first, then the counts of
// what was taken and what was written compared. The SQLite file is only read.
#include <optional>
#include <string>

#include "service/program/LibraryCheck.h"
#include "service/store/StoreCounts.h"

namespace vantorel::service {

struct CopyReport {
  StoreCounts copied;
  CopyRefusals refused;
};

// Copies the SQLite file `sqlitePath` (a library of the current schema) into
// the PostgreSQL database `uri` (which must hold no library yet). What was
// copied and refused, or nothing with the reason in `error`.
std::optional<CopyReport> CopyLibrary(const std::string& sqlitePath, const std::string& uri, std::string& error);

}  // namespace vantorel::service
