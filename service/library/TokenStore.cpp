#include "service/library/TokenStore.h"

#include "service/security/Crypto.h"

namespace vantorel::service {
namespace {

// Run-out tokens are remembered this long, so their holders hear "expired"
// rather than "invalid".
constexpr std::int64_t kExpiredTokenMemorySeconds = kTokenLifetimeSeconds;

}  // namespace

std::optional<std::string> TokenStore::Issue(std::string_view client, std::int64_t now) {
  std::string token = RandomHex(32);
  store_.ForgetTokensExpiredBefore(now - kExpiredTokenMemorySeconds);
  if (!Store(token, now + kTokenLifetimeSeconds, client)) return std::nullopt;
  store_.KeepNewestTokens(client, kMaxLiveTokensPerClient);
  return token;
}

bool TokenStore::Store(std::string_view token, std::int64_t expires, std::string_view client) {
  return store_.StoreToken(Sha256Hex(token), expires, client);
}

TokenState TokenStore::Check(std::string_view token, std::int64_t now) {
  if (token.empty()) return TokenState::Unknown;
  const TokenRecord record = store_.Token(Sha256Hex(token));
  if (!record.readable) return TokenState::Unreadable;
  if (!record.expires) return TokenState::Unknown;
  return *record.expires > now ? TokenState::Valid : TokenState::Expired;
}

}  // namespace vantorel::service
