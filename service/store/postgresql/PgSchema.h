#pragma once
// The face library's tables in PostgreSQL, made and brought up to date by
// the service itself; schema_version counts the changes made.
#include <string>

#include "service/store/postgresql/PgConnection.h"

namespace vantorel::service {

// Safe when several services start at once: they take turns. False, with
// the reason in `error`, when the schema could not be made current.
bool PreparePgSchema(PgConnection& connection, std::string& error);

}  // namespace vantorel::service
