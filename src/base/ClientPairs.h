#pragma once
// The text of a client list (see kClientListFileName): one "ID SECRET" pair
// per line. The service that writes it and the programs that read it back
// read it with this one function.
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct ClientPair {
  std::string id;
  std::string secret;
};

// The pairs in the order listed; lines without both fields are skipped.
std::vector<ClientPair> ParseClientPairs(std::string_view listText);

}  // namespace vantorel
