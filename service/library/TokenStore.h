#pragma once
// Access tokens: random, kept only as digests, valid for 30 days, at most
// kMaxLiveTokensPerClient live per client.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "service/store/FaceStore.h"

namespace vantorel::service {

inline constexpr std::int64_t kTokenLifetimeSeconds = 30 * 24 * 60 * 60;
// A client minting tokens without end revokes its own oldest ones.
inline constexpr std::int64_t kMaxLiveTokensPerClient = 100;

// Unreadable: the store could not be asked.
enum class TokenState { Valid, Unknown, Expired, Unreadable };

class TokenStore {
 public:
  explicit TokenStore(FaceStore& store) : store_(store) {}

  // A new token for `client`, valid from `now` (seconds since the epoch);
  // nothing when it could not be stored. The client's tokens beyond the
  // newest kMaxLiveTokensPerClient are revoked, and long-expired ones of
  // every client forgotten.
  std::optional<std::string> Issue(std::string_view client, std::int64_t now);
  // Stores a token with the given expiry. Issue uses it; tests use it to
  // plant tokens that have run out.
  bool Store(std::string_view token, std::int64_t expires, std::string_view client = "");
  TokenState Check(std::string_view token, std::int64_t now);

 private:
  FaceStore& store_;
};

}  // namespace vantorel::service
