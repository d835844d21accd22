/*
 * Resolves the service's data folder from the HOME and XDG_DATA_HOME values, treating an unset
 * variable as empty.
 */
#include "base/DataFolder.h"

#include <cstdlib>

namespace vantorel {
namespace {

std::string_view EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string DataFolder(std::string_view home, std::string_view xdgDataHome) {
  // A relative XDG_DATA_HOME falls through to HOME: "data" with HOME /home/u gives
  // /home/u/.local/share/vantorel.
  if (!xdgDataHome.empty() && xdgDataHome.front() == '/') return std::string(xdgDataHome) + "/vantorel";
  if (home.empty()) return {};
  return std::string(home) + "/.local/share/vantorel";
}

std::string DataFolderOfThisUser() { return DataFolder(EnvironmentValue("HOME"), EnvironmentValue("XDG_DATA_HOME")); }

}  // namespace vantorel
