/*
 * Compares two client lists by whole-struct equality and collects, in the order of `before`, the
 * ids that drop out, including clients whose secret digest or rights changed.
 */
#include "service/store/StoredClient.h"

#include <algorithm>

namespace vantorel::service {

std::vector<std::string> ClientsLeaving(const std::vector<StoredClient>& before,
                                        const std::vector<StoredClient>& after) {
  std::vector<std::string> leaving;
  for (const StoredClient& client : before)
    if (std::find(after.begin(), after.end(), client) == after.end()) leaving.push_back(client.id);
  return leaving;
}

}  // namespace vantorel::service
