/*
 * Chooses the face store from the settings. A non-empty database URI opens PostgreSQL, named for
 * this installation's client list by host and data folder; otherwise the SQLite file faces.db in
 * the data folder is opened. StoreName gives the matching place for messages.
 */
#include "service/program/OpenFaceStore.h"

#include <unistd.h>

#include "service/store/postgresql/PgFaceStore.h"
#include "service/store/sqlite/SqliteFaceStore.h"

namespace vantorel::service {
namespace {

// This installation's client list among those sharing a database.
std::string ClientListSource(const ServiceSettings& settings) {
  // The buffer starts zeroed and gethostname gets one byte less than its size, so the name stays
  // terminated even when cut short. The result looks like "host1:/srv/faces".
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  return std::string(host) + ":" + settings.dataDir;
}

}  // namespace

std::unique_ptr<FaceStore> OpenFaceStore(const ServiceSettings& settings, std::string& error) {
  if (!settings.database.empty()) return PgFaceStore::Open(settings.database, error, ClientListSource(settings));
  auto db = Database::Open(StoreName(settings), error);
  if (!db) return nullptr;
  return std::make_unique<SqliteFaceStore>(std::move(db));
}

std::string StoreName(const ServiceSettings& settings) {
  return settings.database.empty() ? settings.dataDir + "/faces.db" : "the PostgreSQL database";
}

}  // namespace vantorel::service
