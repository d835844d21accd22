#include "service/program/CommandLine.h"

#include <charconv>

#include "base/DataFolder.h"
#include "service/program/ConnectionText.h"

namespace vantorel::service {

const char* const kUsage =
    "usage: vantorel-service [--listen HOST:PORT] [--data DIR] [--models DIR] [--database URI]\n"
    "  --listen  address to serve HTTPS on (default 127.0.0.1:8443)\n"
    "  --data    folder for the certificates and the face library\n"
    "            (default $XDG_DATA_HOME/vantorel, else ~/.local/share/vantorel)\n"
    "  --models  folder with the face recognition weights\n"
    "  --database postgresql://USER@HOST/DB  keep the face library and the tokens\n"
    "            in PostgreSQL, shared with other services on it (default: SQLite\n"
    "            in the data folder); the password goes in ~/.pgpass or PGPASSWORD\n"
    "  --print-data-dir  print the data folder and stop\n"
    "       vantorel-service copy --from sqlite:PATH --to postgresql://USER@HOST/DB\n"
    "  copies the face library in PATH (faces.db of a data folder) into an empty\n"
    "  PostgreSQL database and compares what both hold\n";

namespace {

// "127.0.0.1:8443", "localhost:0" or "[::1]:8443".
bool ParseListen(const std::string& text, ServiceSettings& settings) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    host = host.substr(1, host.size() - 2);
  }
  const std::string portText = text.substr(colon + 1);
  int port = -1;
  const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  if (error != std::errc() || end != portText.data() + portText.size() || port < 0 || port > 65535) return false;
  settings.host = host;
  settings.port = port;
  return true;
}

// libpq's URI forms; key=value strings are not taken, so that a mistyped
// option value is not read as one.
bool IsDatabaseUri(const std::string& text) {
  return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
}

CommandLineResult ParseCopy(const std::vector<std::string>& arguments) {
  CopyRequest copy;
  for (std::size_t i = 1; i < arguments.size(); i += 2) {
    const std::string& option = arguments[i];
    if (option != "--from" && option != "--to") return "copy: unknown option " + option;
    if (i + 1 >= arguments.size()) return "copy: " + option + " needs a value";
    const std::string& value = arguments[i + 1];
    if (option == "--from" && (value.rfind("sqlite:", 0) != 0 || value.size() == 7))
      return "copy: --from wants sqlite:PATH, not " + value;
    if (option == "--to" && !IsDatabaseUri(value)) return "copy: --to wants postgresql://..., not " + MaskedConnectionText(value);
    if (option == "--from") copy.sqlitePath = value.substr(std::string_view("sqlite:").size());
    if (option == "--to") copy.database = value;
  }
  if (copy.sqlitePath.empty() || copy.database.empty()) return std::string("copy needs --from and --to");
  return copy;
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments, const Environment& environment,
                                   const std::string& defaultModelDir) {
  if (!arguments.empty() && arguments[0] == "copy") return ParseCopy(arguments);
  ServiceSettings settings;
  settings.dataDir = DataFolder(environment.home, environment.xdgDataHome);
  settings.modelDir = defaultModelDir;
  bool printDataDir = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "--help" || option == "-h") return UsageRequest{};
    if (option == "--print-data-dir") {
      printDataDir = true;
      continue;
    }
    if (option != "--listen" && option != "--data" && option != "--models" && option != "--database")
      return "unknown option " + option;
    if (i + 1 >= arguments.size() || arguments[i + 1].empty()) return option + " needs a value";
    const std::string& value = arguments[++i];
    if (option == "--listen" && !ParseListen(value, settings)) return "--listen wants HOST:PORT, not " + value;
    if (option == "--data") settings.dataDir = value;
    if (option == "--models") settings.modelDir = value;
    if (option == "--database" && !IsDatabaseUri(value)) return "--database wants postgresql://..., not " + MaskedConnectionText(value);
    if (option == "--database") settings.database = value;
  }
  if (settings.dataDir.empty()) return std::string("HOME is not set; give --data");
  if (printDataDir) return DataDirRequest{settings.dataDir};
  return settings;
}

}  // namespace vantorel::service
