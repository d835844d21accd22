#pragma once
// What a listing found, and which window of it was asked for.
#include <cstdint>
#include <vector>

#include "service/store/ServiceError.h"

namespace vantorel::service {

// `error` is None when it could list.
template <class Item>
struct Listing {
  ServiceError error = ServiceError::None;
  std::vector<Item> items;
};

// `length` items from the `start`th on.
struct Page {
  std::int64_t start = 0;
  std::int64_t length = 100;
};

}  // namespace vantorel::service
