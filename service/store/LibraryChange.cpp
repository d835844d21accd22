/*
 * Turns a library change into notification text and back. DecodeChange accepts the three shapes
 * EncodeChange writes and yields nothing for any other text.
 */
#include "service/store/LibraryChange.h"

namespace vantorel::service {

std::string EncodeChange(const LibraryChange& change) {
  switch (change.kind) {
    case LibraryChange::Kind::User: return "user\n" + change.group + "\n" + change.user;
    case LibraryChange::Kind::Group: return "group\n" + change.group;
    case LibraryChange::Kind::Everything: break;
  }
  return "everything";
}

std::optional<LibraryChange> DecodeChange(const std::string& text) {
  const std::size_t first = text.find('\n');
  const std::string kind = text.substr(0, first);
  if (kind == "everything" && first == std::string::npos) return LibraryChange{};
  if (first == std::string::npos) return std::nullopt;
  const std::size_t second = text.find('\n', first + 1);
  // Traced: "user\nstaff\nann" has breaks at 4 and 10, so the group is the 5 characters "staff"
  // and the user is "ann".
  const std::string group = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  // A group change holds one break only, while a user change must hold a second one.
  if (kind == "group" && second == std::string::npos) return LibraryChange{LibraryChange::Kind::Group, group, ""};
  if (kind == "user" && second != std::string::npos)
    return LibraryChange{LibraryChange::Kind::User, group, text.substr(second + 1)};
  return std::nullopt;
}

}  // namespace vantorel::service
