#pragma once
// Everything the endpoints keep: groups, their users, the users' faces with
// descriptors and thumbnails, and the access tokens. SqliteFaceStore keeps
// them in a file of the data folder, PgFaceStore in a PostgreSQL database
// that several services share. Each operation is one transaction.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Text.h"
#include "service/ClientList.h"
#include "service/LibraryChange.h"
#include "service/ServiceError.h"
#include "service/recognition/FaceRecognizer.h"

namespace vantorel::service {

struct NewFace {
  std::string groupId;
  std::string userId;
  std::optional<std::string> userInfo;  // absent: an existing user keeps theirs
  std::string faceToken;
  Descriptor descriptor;
  FaceLocation location;
  std::int64_t created = 0;  // seconds since the epoch
  Bytes thumbnail;           // JPEG of the face, for listing it
};

enum class AddOutcome { Added, AlreadyRegistered, UserFull, StorageFailed };

// Whether a face the user holds already is the new one.
using SameFaceTest = std::function<bool(const Descriptor&)>;

struct StoredFace {
  std::string faceToken;
  std::int64_t created = 0;  // seconds since the epoch
  Bytes thumbnail;           // JPEG; empty for faces stored before thumbnails were kept
};

// What a listing found; `error` is None when it could list.
template <class Item>
struct Listing {
  ServiceError error = ServiceError::None;
  std::vector<Item> items;
};

// A window of a listing: `length` items from the `start`th on.
struct Page {
  std::int64_t start = 0;
  std::int64_t length = 100;
};

// One user's information and descriptors (raw floats), oldest face first.
struct IndexedUser {
  std::string info;
  std::vector<std::string> descriptors;
};

// One stored face as the index loads it; the views last for the call only.
struct IndexedFace {
  std::string_view group;
  std::string_view user;
  std::string_view info;
  std::string_view descriptor;
};

// What the store knows of a token: its expiry when it has it; `readable`
// is false when the store could not be asked.
struct TokenRecord {
  bool readable = true;
  std::optional<std::int64_t> expires;
};

// Counts of what a store holds, to check a copy.
struct StoreCounts {
  std::int64_t groups = 0;
  std::int64_t users = 0;
  std::int64_t faces = 0;
  std::int64_t descriptors = 0;
  std::int64_t thumbnails = 0;
  bool operator==(const StoreCounts&) const = default;
};

class FaceStore {
 public:
  virtual ~FaceStore() = default;

  // Creates the group and the user when new, unless the user holds this
  // face already or is full. The check and the insert are one transaction,
  // so parallel requests (of any service on the store) cannot both add it.
  virtual AddOutcome AddFace(const NewFace& face, const SameFaceTest& isSameFace) = 0;

  virtual ServiceError AddGroup(const std::string& group, std::int64_t now) = 0;
  virtual ServiceError DeleteGroup(const std::string& group) = 0;
  virtual Listing<std::string> Groups(Page page) = 0;
  virtual Listing<std::string> UsersOf(const std::string& group, Page page) = 0;
  // The user's information, as a listing of one.
  virtual Listing<std::string> UserInfo(const std::string& group, const std::string& user) = 0;
  virtual ServiceError UpdateUser(const std::string& group, const std::string& user, const std::string& info) = 0;
  virtual ServiceError DeleteUser(const std::string& group, const std::string& user) = 0;
  // The user with their information and faces into another group; faces the
  // user holds there already are not copied twice.
  virtual ServiceError CopyUser(const std::string& user, const std::string& fromGroup, const std::string& toGroup) = 0;
  virtual Listing<StoredFace> FacesOf(const std::string& group, const std::string& user) = 0;
  virtual ServiceError DeleteFace(const std::string& group, const std::string& user,
                                  const std::string& faceToken) = 0;

  // Every face with a descriptor of `dimensions` floats (a store may leave
  // the check to the index), each user's oldest first; false when the store
  // could not be read.
  virtual bool LoadFaces(std::size_t dimensions, const std::function<void(const IndexedFace&)>& face) = 0;
  // The user's faces as they are now (none when the user is gone); nothing
  // when the store could not be read.
  virtual std::optional<IndexedUser> UserFaces(const std::string& group, const std::string& user,
                                               std::size_t dimensions) = 0;

  // Tokens, by the digest kept of each.
  virtual bool StoreToken(const std::string& digest, std::int64_t expires, std::string_view client) = 0;
  virtual TokenRecord Token(const std::string& digest) = 0;
  virtual bool ForgetTokensExpiredBefore(std::int64_t time) = 0;
  // Revokes `client`'s tokens beyond its `keep` newest.
  virtual bool KeepNewestTokens(std::string_view client, std::int64_t keep) = 0;

  // The client pairs the token endpoint accepts; nothing when unreadable.
  virtual std::optional<std::vector<ClientPair>> Clients() = 0;

  virtual std::optional<StoreCounts> Counts() = 0;

  // The changes of services sharing the store (this one's too), reported
  // once committed, while the watch lasts; nothing for a store of one service.
  virtual std::unique_ptr<ChangeWatch> WatchChanges(ChangeHandler changed) = 0;
};

}  // namespace vantorel::service
