#include "service/program/OpenFaceStore.h"

#include "service/store/postgresql/PgFaceStore.h"
#include "service/store/sqlite/SqliteFaceStore.h"

namespace vantorel::service {

std::unique_ptr<FaceStore> OpenFaceStore(const ServiceSettings& settings, std::vector<ClientPair> clients,
                                         std::string& error) {
  if (!settings.database.empty()) return PgFaceStore::Open(settings.database, clients, error);
  auto db = Database::Open(StoreName(settings), error);
  if (!db) return nullptr;
  return std::make_unique<SqliteFaceStore>(std::move(db), std::move(clients));
}

std::string StoreName(const ServiceSettings& settings) {
  return settings.database.empty() ? settings.dataDir + "/faces.db" : "the PostgreSQL database";
}

}  // namespace vantorel::service
