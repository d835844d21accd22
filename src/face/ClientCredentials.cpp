/*
 * Chooses the id and secret for a token request: a loopback address gets the first pair of the
 * local service's client list file, while any other address, or a list that is missing or holds no
 * pair, gets the built-in pair.
 */
#include "face/ClientCredentials.h"

#include "base/ClientPairs.h"
#include "base/DataFolder.h"
#include "base/FileReading.h"
#include "face/FaceServiceConfig.h"
#include "platform/http/TlsTrust.h"

namespace vantorel {

ClientCredentials CredentialsFor(const Text& serviceAddress) {
  if (http::IsLoopbackUrl(serviceAddress)) {
    const std::optional<std::string> list = ReadWholeFile(http::LocalServiceFilePath(kClientListFileName));
    const std::vector<ClientPair> pairs = list ? ParseClientPairs(*list) : std::vector<ClientPair>{};
    if (!pairs.empty()) return {pairs.front().id, pairs.front().secret};
  }
  return {kFaceClientId, kFaceClientSecret};
}

}  // namespace vantorel
