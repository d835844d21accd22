#pragma once
// What the store knows of an access token.
#include <cstdint>
#include <optional>

namespace vantorel::service {

// Its expiry when the store has it, and the rights of its client when the
// client is still listed; `readable` is false when the store could not be
// asked.
struct TokenRecord {
  bool readable = true;
  std::optional<std::int64_t> expires;
  std::optional<unsigned> rights;
};

}  // namespace vantorel::service
