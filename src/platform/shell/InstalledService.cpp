#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/DataFolder.h"
#include "platform/shell/Shell.h"

extern char** environ;

namespace vantorel::shell {
namespace {

namespace fs = std::filesystem;

constexpr auto kStartWait = std::chrono::seconds(60);

std::optional<fs::path> InstalledUnit() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  const fs::path unit = program.parent_path().parent_path() / "lib/systemd/user" / kServiceUnit;
  if (!fs::is_regular_file(unit, error)) return std::nullopt;
  return unit;
}

// The unit's ExecStart as words, and the loopback port of its --listen.
struct ServiceCommand {
  std::vector<std::string> words;
  int port = 0;
};

std::optional<ServiceCommand> CommandOfUnit(const fs::path& unit) {
  std::ifstream file(unit);
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("ExecStart=", 0) != 0) continue;
    ServiceCommand command;
    std::istringstream words(line.substr(std::string_view("ExecStart=").size()));
    for (std::string word; words >> word;) command.words.push_back(word);
    for (std::size_t i = 0; i + 1 < command.words.size(); ++i) {
      const std::string& listen = command.words[i + 1];
      if (command.words[i] == "--listen" && listen.rfind("127.0.0.1:", 0) == 0)
        command.port = std::atoi(listen.c_str() + listen.find(':') + 1);
    }
    if (command.words.empty() || command.port <= 0) return std::nullopt;
    return command;
  }
  return std::nullopt;
}

// Runs the program with `arguments` (its name first) and waits; its exit status, or -1.
int Run(const char* const* arguments) {
  pid_t child = 0;
  if (posix_spawnp(&child, arguments[0], nullptr, nullptr, const_cast<char* const*>(arguments), environ) != 0)
    return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool ServiceListens(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// The unit's command in its own session, its output appended to the data
// folder's service.log and its id in service.pid (scripts/stop-service.sh
// stops it by that); waits until it listens, or ends, or a minute passes.
bool StartServiceProcess(const ServiceCommand& command) {
  if (ServiceListens(command.port)) return true;
  const std::string data = DataFolderOfThisUser();
  std::error_code error;
  if (data.empty()) return false;
  fs::create_directories(data, error);
  ::chmod(data.c_str(), 0700);
  const std::string log = data + "/service.log";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::vector<char*> arguments;
  for (const std::string& word : command.words) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  pid_t child = 0;
  const bool spawned = posix_spawn(&child, arguments[0], &files, &attributes, arguments.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  if (!spawned) return false;
  std::ofstream(data + "/service.pid") << child << '\n';
  for (const auto deadline = std::chrono::steady_clock::now() + kStartWait; std::chrono::steady_clock::now() < deadline;) {
    if (ServiceListens(command.port)) return true;
    if (waitpid(child, nullptr, WNOHANG) == child) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

}  // namespace

bool StartInstalledService() {
  const auto unit = InstalledUnit();
  if (!unit) return false;
  // The unit's own start check waits until the service answers, so once
  // systemctl returns the window's first request finds it listening.
  const char* const systemctl[] = {"systemctl", "--user", "start", kServiceUnit, nullptr};
  if (Run(systemctl) == 0) return true;
  // No user service manager answers (containers, many remote desktops):
  // the window starts the installed service itself, as the run script does.
  const auto command = CommandOfUnit(*unit);
  return command && StartServiceProcess(*command);
}

}  // namespace vantorel::shell
