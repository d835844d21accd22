#pragma once
// Where the service listens and keeps its files.
#include <cstddef>
#include <string>

namespace vantorel::service {

struct ServiceSettings {
  std::string host = "127.0.0.1";
  int port = 8443;  // 0: any free port
  std::string dataDir;
  // libpq's URI of a PostgreSQL database that services share; empty: the
  // SQLite file in dataDir.
  std::string database;
  std::string modelDir;
  std::size_t faceThreads = 0;  // threads for the face work; 0: one per core
  // Open connections at most; 0: as many as the open-file limit allows, up to 1000.
  std::size_t maxConnections = 0;
};

}  // namespace vantorel::service
