#include <spawn.h>
#include <sys/wait.h>

#include <system_error>

#include "platform/shell/Shell.h"

extern char** environ;

namespace vantorel::shell {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> InstalledUnit() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  const fs::path unit = program.parent_path().parent_path() / "lib/systemd/user" / kServiceUnit;
  if (!fs::is_regular_file(unit, error)) return std::nullopt;
  return unit;
}

}  // namespace

bool StartInstalledService() {
  if (!InstalledUnit()) return false;
  // The unit's own start check waits until the service answers, so once
  // systemctl returns the window's first request finds it listening.
  const char* const arguments[] = {"systemctl", "--user", "start", kServiceUnit, nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "systemctl", nullptr, nullptr, const_cast<char* const*>(arguments), environ) != 0)
    return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vantorel::shell
