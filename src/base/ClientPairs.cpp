#include "base/ClientPairs.h"

#include <sstream>

namespace vantorel {

std::vector<ClientPair> ParseClientPairs(std::string_view listText) {
  std::vector<ClientPair> pairs;
  std::istringstream lines{std::string(listText)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    ClientPair pair;
    if (fields >> pair.id >> pair.secret) pairs.push_back(std::move(pair));
  }
  return pairs;
}

}  // namespace vantorel
