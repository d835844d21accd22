/*
 * Parses the import arguments in one pass. --group and --failures take values, the first bare
 * argument is the folder, and anything else ends parsing with a message. Help and errors both come
 * back without options, and an empty error marks help.
 */
#include "import/ImportCommandLine.h"

#include "console/CommandLineOptions.h"
#include "platform/codepage/CodePage.h"

namespace vantorel {

const char kImportUsage[] =
    "usage: vantorel-import FOLDER --group GROUP [--failures FILE]\n"
    "Registers every picture of FOLDER in the face library under GROUP. A picture's user id is its\n"
    "file name without extension, or the name of its subfolder when each person has one; an info.txt\n"
    "in such a subfolder holds the user information. Symbolic links in FOLDER are skipped, and named.\n"
    "Failures go to FILE\n"
    "(vantorel-import-failures.csv in the current folder unless given).\n"
    "The service is VANTOREL_SERVICE_URL when set, else the address built into the program.\n";

ParsedImportCommandLine ParseImportCommandLine(const std::vector<std::string>& arguments) {
  ImportOptions options;
  std::optional<std::string> folder;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Help returns at once with neither options nor error, which main shows as usage on stdout.
    if (argument == "-h" || argument == "--help") return {};
    if (argument.starts_with("--group")) {
      auto value = OptionValue(arguments, i, "--group");
      if (!value || value->empty()) return {std::nullopt, "--group needs a group id"};
      options.groupId = FromUtf8(*value);
    } else if (argument.starts_with("--failures")) {
      auto value = OptionValue(arguments, i, "--failures");
      if (!value || value->empty()) return {std::nullopt, "--failures needs a file"};
      options.failuresFile = *value;
    } else if (argument.starts_with("-") || folder) {
      return {std::nullopt, "unexpected argument " + argument};
    } else {
      folder = argument;
    }
  }
  if (!folder) return {std::nullopt, "no folder given"};
  // The folder is checked first, so when neither is given the message names the folder.
  if (options.groupId.empty()) return {std::nullopt, "no --group given"};
  options.folder = *folder;
  return {std::move(options), {}};
}

}  // namespace vantorel
