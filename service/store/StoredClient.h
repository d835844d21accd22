#pragma once
// A client as the store keeps it: no secret, only its digest.
#include <string>
#include <vector>

namespace vantorel::service {

struct StoredClient {
  bool operator==(const StoredClient&) const = default;
  std::string id;
  std::string secretDigest;
  unsigned rights = 0;
};

// The ids of `before` that `after` does not list with the same secret and
// rights: their tokens are to go with them.
std::vector<std::string> ClientsLeaving(const std::vector<StoredClient>& before,
                                        const std::vector<StoredClient>& after);

}  // namespace vantorel::service
