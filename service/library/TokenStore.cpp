#include "service/library/TokenStore.h"

#include "service/security/Crypto.h"

namespace vantorel::service {
namespace {

// Run-out tokens are remembered this long, so their holders hear "expired"
// rather than "invalid".
constexpr std::int64_t kExpiredTokenMemorySeconds = kTokenLifetimeSeconds;

}  // namespace

bool TokenStore::ListClients(const std::vector<ClientPair>& clients) {
  std::vector<StoredClient> listed;
  for (const ClientPair& client : clients) listed.push_back({client.id, Sha256Hex(client.secret), client.rights});
  return store_.ReplaceClients(listed);
}

void TokenStore::FollowListFile() {
  if (!watch_) return;
  std::lock_guard lock(watchMutex_);
  // A list that cannot be stored now is taken at its next change.
  if (const auto clients = watch_->Changed()) ListClients(*clients);
}

ClientCheck TokenStore::FindClient(std::string_view id, std::string_view secret) {
  FollowListFile();
  const auto clients = store_.Clients();
  if (!clients) return {false, false};
  const std::string digest = Sha256Hex(secret);
  bool listed = false;
  for (const StoredClient& client : *clients)
    listed |= SecretsEqual(id, client.id) & SecretsEqual(digest, client.secretDigest);
  return {true, listed};
}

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

TokenCheck TokenStore::Check(std::string_view token, std::int64_t now) {
  if (token.empty()) return {TokenState::Unknown};
  FollowListFile();
  const TokenRecord record = store_.Token(Sha256Hex(token));
  if (!record.readable) return {TokenState::Unreadable};
  if (!record.expires) return {TokenState::Unknown};
  if (*record.expires <= now) return {TokenState::Expired};
  // A token outlives no client: once its client is gone it is unknown.
  if (!record.rights) return {TokenState::Unknown};
  return {TokenState::Valid, *record.rights};
}

}  // namespace vantorel::service
