// vantorel-service: the local face service.
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "service/program/CommandLine.h"
#include "service/program/ConnectionText.h"
#include "service/program/FaceService.h"
#include "service/program/LibraryCopy.h"

namespace {

// An unset variable reads as empty, the same as one set to an empty value.
std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The weights lie beside the program: <prefix>/share/vantorel-service/face-models
// for <prefix>/bin/vantorel-service, installed or in the build folder (where
// the build links them), so no path of the build is compiled in.
std::string DefaultModelDir() {
  std::error_code error;
  // On failure the error_code overload yields an empty path, which leaves the relative
  // "share/vantorel-service/face-models". For /usr/bin/vantorel-service, the result is
  // /usr/share/vantorel-service/face-models.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return (program.parent_path().parent_path() / "share/vantorel-service/face-models").string();
}

void WarnOfPassword(const std::string& uri) {
  if (vantorel::service::CarriesPassword(uri))
    std::fprintf(stderr, "vantorel-service: %s\n", vantorel::service::kPasswordInUriWarning);
}

// Refusals alone still exit 0. Only a failed copy returns 1. The counts go to stdout and the kept
// reasons to stderr.
int Copy(const vantorel::service::CopyRequest& request) {
  WarnOfPassword(request.database);
  std::string error;
  const auto report = vantorel::service::CopyLibrary(request.sqlitePath, request.database, error);
  if (!report) {
    std::fprintf(stderr, "vantorel-service: %s\n", error.c_str());
    return 1;
  }
  const auto& copied = report->copied;
  std::printf("copied %lld groups, %lld users, %lld faces, %lld descriptors, %lld thumbnails\n",
              static_cast<long long>(copied.groups), static_cast<long long>(copied.users),
              static_cast<long long>(copied.faces), static_cast<long long>(copied.descriptors),
              static_cast<long long>(copied.thumbnails));
  const auto& refused = report->refused;
  if (refused.any()) {
    std::printf("refused %lld groups, %lld users, %lld faces\n", static_cast<long long>(refused.groups),
                static_cast<long long>(refused.users), static_cast<long long>(refused.faces));
    for (const std::string& reason : refused.reasons) std::fprintf(stderr, "vantorel-service: refused %s\n", reason.c_str());
  }
  return 0;
}

}  // namespace

// Exit codes: 0 for usage, the data folder, a finished copy or a clean stop; 1 when a copy fails
// or the service cannot start; 2 for a command-line problem, printed together with the usage.
int main(int argc, char** argv) {
  using namespace vantorel::service;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const Environment environment{EnvironmentValue("HOME"), EnvironmentValue("XDG_DATA_HOME")};
  const CommandLineResult parsed = ParseCommandLine(arguments, environment, DefaultModelDir());
  if (std::holds_alternative<UsageRequest>(parsed)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (const auto* request = std::get_if<DataDirRequest>(&parsed)) {
    std::printf("%s\n", request->dataDir.c_str());
    return 0;
  }
  if (const auto* copy = std::get_if<CopyRequest>(&parsed)) return Copy(*copy);
  if (const auto* problem = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "vantorel-service: %s\n%s", problem->c_str(), kUsage);
    return 2;
  }
  // Every other alternative has returned above, so this holds ServiceSettings.
  const auto& settings = std::get<ServiceSettings>(parsed);
  WarnOfPassword(settings.database);

  // The worker threads inherit this mask, so only the waiting thread below
  // sees the stop signals.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // With SIGPIPE ignored, writing to a closed connection fails with an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);

  // The face library and the keys are the user's own business.
  ::umask(077);
  std::string error;
  // Either Create or Bind can fail, and both leave the reason in error. Binding happens before the
  // listening message, so the printed port is the one actually bound, even when port 0 was asked
  // for.
  auto service = FaceService::Create(settings, error);
  if (!service || !service->Bind(error)) {
    std::fprintf(stderr, "vantorel-service: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "vantorel-service: listening on https://%s:%d, data in %s (trust %s)\n",
               settings.host.c_str(), service->port(), settings.dataDir.c_str(),
               service->caCertificatePath().c_str());
  // Run works on its own thread while this thread sleeps in sigwait until SIGINT or SIGTERM. join
  // then waits for Run to return after Stop.
  std::thread server([&service] { service->Run(); });
  int received = 0;
  sigwait(&stopSignals, &received);
  std::fprintf(stderr, "vantorel-service: stopping\n");
  service->Stop();
  server.join();
  return 0;
}
