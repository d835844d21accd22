#pragma once
// The failures of an import as a CSV file (RFC 4180, UTF-8): one row per
// picture with its file, user id, error code and message, under a header row.
// File names and ids come from whoever filled the folder, and the file is
// meant to be opened in a spreadsheet.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "import/FaceImporter.h"

namespace vantorel {

// The field quoted when it holds a comma, a quote or a line break. A field
// a spreadsheet would take for a formula (starting with =, +, -, @, a tab
// or a carriage return) gets a leading apostrophe, so it shows as text.
std::string CsvField(std::string_view value);

std::string FailureTable(const std::vector<ImportFailure>& failures);

// Replaces the file; false when it cannot be written.
bool WriteFailureTable(const std::filesystem::path& file, const std::vector<ImportFailure>& failures);

}  // namespace vantorel
