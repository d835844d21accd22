#pragma once
// Access tokens: random, kept only as digests, valid for 30 days, at most
// kMaxLiveTokensPerClient live per client. A token is its client's: it works
// while the client is listed, with the client's rights. The client list is
// kept in the store as digests, and taken again from the list file when
// that changes.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/security/ClientList.h"
#include "service/store/FaceStore.h"

namespace vantorel::service {

inline constexpr std::int64_t kTokenLifetimeSeconds = 30 * 24 * 60 * 60;
// A client minting tokens without end revokes its own oldest ones.
inline constexpr std::int64_t kMaxLiveTokensPerClient = 100;

// Unreadable: the store could not be asked.
enum class TokenState { Valid, Unknown, Expired, Unreadable };

struct TokenCheck {
  TokenState state = TokenState::Unknown;
  // The operations its client may use (ClientRight bits), when Valid.
  unsigned rights = 0;
};

// Whether a pair is listed; `readable` is false when the store could not be asked.
struct ClientCheck {
  bool readable = true;
  bool listed = false;
};

class TokenStore {
 public:
  // With a `watch`, the list is taken again whenever it has changed.
  explicit TokenStore(FaceStore& store, std::unique_ptr<ClientListWatch> watch = nullptr)
      : store_(store), watch_(std::move(watch)) {}

  // Makes `clients` the store's list; their earlier tokens go with the
  // clients that leave it.
  bool ListClients(const std::vector<ClientPair>& clients);
  // Every listed pair is compared whole, so the time taken tells nothing of
  // which part of which pair was near.
  ClientCheck FindClient(std::string_view id, std::string_view secret);

  // A new token for `client`, valid from `now` (seconds since the epoch);
  // nothing when it could not be stored. The client's tokens beyond the
  // newest kMaxLiveTokensPerClient are revoked, and long-expired ones of
  // every client forgotten.
  std::optional<std::string> Issue(std::string_view client, std::int64_t now);
  // Stores a token with the given expiry. Issue uses it; tests use it to
  // plant tokens that have run out.
  bool Store(std::string_view token, std::int64_t expires, std::string_view client = "");
  TokenCheck Check(std::string_view token, std::int64_t now);

 private:
  void FollowListFile();

  FaceStore& store_;
  std::unique_ptr<ClientListWatch> watch_;
  std::mutex watchMutex_;
};

}  // namespace vantorel::service
