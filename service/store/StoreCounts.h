#pragma once
// Counts of what a store holds, to check a copy.
#include <cstdint>

namespace vantorel::service {

struct StoreCounts {
  std::int64_t groups = 0;
  std::int64_t users = 0;
  std::int64_t faces = 0;
  std::int64_t descriptors = 0;
  std::int64_t thumbnails = 0;
  bool operator==(const StoreCounts&) const = default;
};

}  // namespace vantorel::service
