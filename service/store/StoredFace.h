#pragma once
// A registered face as a listing shows it.
#include <cstdint>
#include <string>

#include "base/Text.h"

namespace vantorel::service {

struct StoredFace {
  std::string faceToken;
  std::int64_t created = 0;  // seconds since the epoch
  Bytes thumbnail;           // JPEG; empty for faces stored before thumbnails were kept
};

}  // namespace vantorel::service
