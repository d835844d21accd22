#pragma once
// vantorel-service [--listen HOST:PORT] [--data DIR] [--models DIR] [--database URI] [--print-data-dir]
// vantorel-service copy --from sqlite:PATH --to postgresql://...
#include <string>
#include <variant>
#include <vector>

#include "service/program/ServiceSettings.h"

namespace vantorel::service {

struct Environment {
  std::string home;         // $HOME
  std::string xdgDataHome;  // $XDG_DATA_HOME
};

struct UsageRequest {};  // --help
// --print-data-dir: the folder the service would keep its data in, for the
// scripts, which then need no rule of their own.
struct DataDirRequest {
  std::string dataDir;
};

// copy --from sqlite:PATH --to postgresql://...: a library into a shared database.
struct CopyRequest {
  std::string sqlitePath;
  std::string database;
};

// The settings, the text of a usage error, or a request for the usage text,
// the data folder or a copy.
using CommandLineResult = std::variant<ServiceSettings, std::string, UsageRequest, DataDirRequest, CopyRequest>;

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments, const Environment& environment,
                                   const std::string& defaultModelDir);

extern const char* const kUsage;

}  // namespace vantorel::service
