#pragma once
// What `copy` takes from a library file it does not trust: each row checked
// as the endpoints check what they store, the others refused and counted.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "service/store/LibrarySource.h"
#include "service/store/StoreCounts.h"

namespace vantorel::service {

// Larger than any thumbnail the service makes (150 pixels square).
inline constexpr std::size_t kMaxThumbnailBytes = 1024 * 1024;
// Reasons kept for the report; the counts go on.
inline constexpr std::size_t kMaxRefusalReasons = 10;

struct CopyRefusals {
  std::int64_t groups = 0;
  std::int64_t users = 0;
  std::int64_t faces = 0;
  std::vector<std::string> reasons;  // the first kMaxRefusalReasons
  bool any() const { return groups + users + faces > 0; }
};

// Passes on the rows of `source` the endpoints would have stored: ids,
// user_info size and characters, descriptors of `descriptorSize` finite
// values, thumbnails up to kMaxThumbnailBytes. A user of a refused group
// and a face of a refused user are refused too.
class CheckedLibrary : public LibrarySource {
 public:
  CheckedLibrary(LibrarySource& source, std::size_t descriptorSize)
      : source_(source), descriptorSize_(descriptorSize) {}

  bool Groups(const std::function<bool(const CopiedGroup&)>& group) override;
  bool Users(const std::function<bool(const CopiedUser&)>& user) override;
  bool Faces(const std::function<bool(const CopiedFace&)>& face) override;

  // What was passed on, counted as a store counts what it holds.
  const StoreCounts& passed() const { return passed_; }
  const CopyRefusals& refused() const { return refused_; }

 private:
  void Refuse(std::int64_t& count, std::string reason);

  LibrarySource& source_;
  std::size_t descriptorSize_;
  std::set<std::string> groups_;
  std::set<std::pair<std::string, std::string>> users_;
  StoreCounts passed_;
  CopyRefusals refused_;
};

}  // namespace vantorel::service
