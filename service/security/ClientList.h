#pragma once
// The clients an installation accepts: id and secret pairs in the file
// "clients" of the data folder, one "ID SECRET" per line. The service makes
// it with one random pair at its first start, readable by its owner only;
// the window on the same machine reads the pair from there.
#include <optional>
#include <string>
#include <vector>

#include "base/ClientPairs.h"
#include "base/DataFolder.h"

namespace vantorel::service {

inline constexpr const char* kClientListFile = kClientListFileName;

using vantorel::ClientPair;

// The pairs of `dataDir`'s client list, made first when there is none;
// nothing (and `error` says why) when it cannot be read or made, or holds no pair.
std::optional<std::vector<ClientPair>> LoadOrCreateClientList(const std::string& dataDir, std::string& error);

}  // namespace vantorel::service
