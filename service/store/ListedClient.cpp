/*
 * Finds which clients a new list drops: each entry of `before` with no equal entry in `after`, so
 * an id whose entry changed counts as leaving too.
 */
#include "service/store/ListedClient.h"

#include <algorithm>

namespace vantorel::service {

std::vector<std::string> ClientsLeaving(const std::vector<ListedClient>& before,
                                        const std::vector<ListedClient>& after) {
  std::vector<std::string> leaving;
  for (const ListedClient& client : before)
    if (std::find(after.begin(), after.end(), client) == after.end()) leaving.push_back(client.id);
  return leaving;
}

}  // namespace vantorel::service
