#pragma once
// The text of a client list (see kClientListFileName): one "ID SECRET" pair
// per line, optionally followed by the operations the pair may use
// ("search,register,manage"); lines starting with '#' are comments. The
// service that writes it and the programs that read it back read it with
// these functions.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

// Secrets shorter than this are refused: a pair must not be guessable.
inline constexpr std::size_t kMinClientSecretLength = 24;

// The operations a pair may use, as bits.
enum ClientRight : unsigned {
  kRightSearch = 1,    // search
  kRightRegister = 2,  // faceset/user/add
  kRightManage = 4,    // every other faceset endpoint
  kAllRights = kRightSearch | kRightRegister | kRightManage,
};

struct ClientPair {
  std::string id;
  std::string secret;
  unsigned rights = kAllRights;
};

struct ClientListText {
  std::vector<ClientPair> pairs;
  // One line for each line skipped, naming it and why.
  std::vector<std::string> skipped;
};

// The usable pairs in the order listed, and what was skipped.
ClientListText ReadClientListText(std::string_view listText);

// Just the usable pairs.
std::vector<ClientPair> ParseClientPairs(std::string_view listText);

}  // namespace vantorel
