#pragma once
// The command line of vantorel-import:
//   vantorel-import FOLDER --group GROUP [--failures FILE]
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Text.h"

namespace vantorel {

struct ImportOptions {
  std::filesystem::path folder;
  Text groupId;
  std::filesystem::path failuresFile = "vantorel-import-failures.csv";
};

struct ParsedImportCommandLine {
  std::optional<ImportOptions> options;  // nothing on an error or when help was asked for
  std::string error;                     // what is wrong; empty for help
};

ParsedImportCommandLine ParseImportCommandLine(const std::vector<std::string>& arguments);

extern const char kImportUsage[];

}  // namespace vantorel
