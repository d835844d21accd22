/*
 * Builds the failure CSV in memory, quoting each field only as needed, and writes it in one go. A
 * run with no failures still gets the header row.
 */
#include "import/FailureReport.h"

#include <fstream>

#include "platform/codepage/CodePage.h"

namespace vantorel {

namespace {

bool StartsLikeFormula(std::string_view value) {
  return !value.empty() && std::string_view("=+-@\t\r").find(value.front()) != std::string_view::npos;
}

}  // namespace

std::string CsvField(std::string_view value) {
  // The apostrophe is added before the quoting test, so =1,2 comes out as "'=1,2" with the quotes
  // around it.
  const std::string text = (StartsLikeFormula(value) ? "'" : "") + std::string(value);
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string FailureTable(const std::vector<ImportFailure>& failures) {
  std::string table = "file,user_id,error_code,error_msg\r\n";
  for (const ImportFailure& failure : failures) {
    table += CsvField(failure.item.picture.string()) + ',' + CsvField(ToUtf8(failure.item.userId)) + ',' +
             CsvField(ToUtf8(failure.status.errorCode)) + ',' + CsvField(ToUtf8(failure.status.errorMessage)) + "\r\n";
  }
  return table;
}

bool WriteFailureTable(const std::filesystem::path& file, const std::vector<ImportFailure>& failures) {
  // Binary mode keeps the CR LF row ends as they are; the flush result also reports a failed open
  // or write.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << FailureTable(failures);
  return static_cast<bool>(out.flush());
}

}  // namespace vantorel
