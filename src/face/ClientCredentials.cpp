#include "face/ClientCredentials.h"

#include <fstream>

#include "base/DataFolder.h"
#include "face/FaceServiceConfig.h"
#include "platform/http/TlsTrust.h"

namespace vantorel {

ClientCredentials CredentialsFor(const Text& serviceAddress) {
  if (http::IsLoopbackUrl(serviceAddress)) {
    std::ifstream list(http::LocalServiceFilePath(kClientListFileName));
    ClientCredentials listed;
    if (list >> listed.id >> listed.secret) return listed;
  }
  return {kFaceClientId, kFaceClientSecret};
}

}  // namespace vantorel
