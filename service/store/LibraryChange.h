#pragma once
// A change of the face library that other services on a shared store hear
// of, so their indexes follow: as the text of a notification.
#include <functional>
#include <optional>
#include <string>

namespace vantorel::service {

struct LibraryChange {
  enum class Kind { User, Group, Everything };
  Kind kind = Kind::Everything;
  std::string group;
  std::string user;  // for Kind::User
};

// "user\n<group>\n<user>" or "group\n<group>"; ids hold no line breaks.
std::string EncodeChange(const LibraryChange& change);
std::optional<LibraryChange> DecodeChange(const std::string& text);

}  // namespace vantorel::service

namespace vantorel::service {

// Hearing of changes lasts as long as this object.
class ChangeWatch {
 public:
  virtual ~ChangeWatch() = default;
};

using ChangeHandler = std::function<void(const LibraryChange&)>;

}  // namespace vantorel::service
