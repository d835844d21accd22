#include "service/security/ClientList.h"

#include "base/FileReading.h"
#include "base/FileWriting.h"
#include "service/security/Crypto.h"

namespace vantorel::service {

std::optional<std::vector<ClientPair>> LoadOrCreateClientList(const std::string& dataDir, std::string& error) {
  const std::string path = dataDir + "/" + kClientListFile;
  // A list that exists already is the owner's: kept as it is.
  if (!WriteFileWhole(path, RandomHex(12) + " " + RandomHex(24) + "\n", 0600, ExistingFile::Keep, error))
    return std::nullopt;
  const std::optional<std::string> list = ReadWholeFile(path);
  const std::vector<ClientPair> pairs = list ? ParseClientPairs(*list) : std::vector<ClientPair>{};
  if (pairs.empty()) {
    error = path + " lists no client (one \"ID SECRET\" per line)";
    return std::nullopt;
  }
  return pairs;
}

}  // namespace vantorel::service
