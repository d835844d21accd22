#pragma once
// A face library read whole, in the order it was made: what a copy from one
// store into another reads.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "service/recognition/FaceRecognizer.h"

namespace vantorel::service {

struct CopiedGroup {
  std::string name;
  std::int64_t created = 0;
};

struct CopiedUser {
  std::string group;
  std::string name;
  std::string info;
};

struct CopiedFace {
  std::string group;
  std::string user;
  std::string faceToken;
  FaceLocation location;
  std::int64_t created = 0;
  std::string thumbnail;               // empty for faces kept before thumbnails were
  std::optional<std::int64_t> dimensions;  // absent: a face without a descriptor
  std::string descriptor;
};

// A library read whole, in the order it was made.
class LibrarySource {
 public:
  virtual ~LibrarySource() = default;
  virtual bool Groups(const std::function<bool(const CopiedGroup&)>& group) = 0;
  virtual bool Users(const std::function<bool(const CopiedUser&)>& user) = 0;
  virtual bool Faces(const std::function<bool(const CopiedFace&)>& face) = 0;
};

}  // namespace vantorel::service
