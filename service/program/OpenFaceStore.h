#pragma once
// The face store the settings name: PostgreSQL when given a database,
// else the SQLite file in the data folder.
#include <memory>
#include <string>

#include "service/store/FaceStore.h"
#include "service/program/ServiceSettings.h"

namespace vantorel::service {

// Nothing on failure, with the reason in `error`.
std::unique_ptr<FaceStore> OpenFaceStore(const ServiceSettings& settings, std::string& error);

// Where the store is, for messages; no password.
std::string StoreName(const ServiceSettings& settings);

}  // namespace vantorel::service
