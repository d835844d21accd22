#pragma once
// Stored faces as the descriptor index loads them.
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::service {

// One user's information and descriptors (raw floats), oldest face first.
struct IndexedUser {
  std::string info;
  std::vector<std::string> descriptors;
};

// One stored face; the views last for the call only.
struct IndexedFace {
  std::string_view group;
  std::string_view user;
  std::string_view info;
  std::string_view descriptor;
};

}  // namespace vantorel::service
