#pragma once
// The command line of vantorel-import:
//   vantorel-import FOLDER --group GROUP [--failures FILE]
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Text.h"
#include "console/CommandLineOptions.h"

namespace vantorel {

struct ImportOptions {
  std::filesystem::path folder;
  Text groupId;
  std::filesystem::path failuresFile = "vantorel-import-failures.csv";
};

using ParsedImportCommandLine = ParsedCommandLine<ImportOptions>;

ParsedImportCommandLine ParseImportCommandLine(const std::vector<std::string>& arguments);

extern const char kImportUsage[];

}  // namespace vantorel
