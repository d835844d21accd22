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

#include "service/recognition/FaceRecognizer.h"
#include "service/store/IndexedFace.h"
#include "service/store/LibraryChange.h"
#include "service/store/StoredClient.h"
#include "service/store/Listing.h"
#include "service/store/NewFace.h"
#include "service/store/ServiceError.h"
#include "service/store/StoreCounts.h"
#include "service/store/StoredFace.h"
#include "service/store/TokenRecord.h"

namespace vantorel::service {

class FaceStore {
 public:
  virtual ~FaceStore() = default;

  // Creates the group and the user when new, and adds the face when `admit`
  // lets it in. The check and the insert are one transaction, so parallel
  // requests (of any service on the store) cannot both add it.
  virtual AddOutcome AddFace(const NewFace& face, const FaceAdmission& admit) = 0;

  virtual ServiceError AddGroup(const std::string& group, std::int64_t now) = 0;
  virtual ServiceError DeleteGroup(const std::string& group) = 0;
  virtual Listing<std::string> Groups(Page page) = 0;
  virtual Listing<std::string> UsersOf(const std::string& group, Page page) = 0;
  // The user's information, as a listing of one.
  virtual Listing<std::string> UserInfo(const std::string& group, const std::string& user) = 0;
  virtual ServiceError UpdateUser(const std::string& group, const std::string& user, const std::string& info) = 0;
  virtual ServiceError DeleteUser(const std::string& group, const std::string& user) = 0;
  // The user with their information and faces into another group; faces the
  // user holds there already are not copied twice; UserFaceLimit when the
  // copy would leave the user with more than `maxFaces`.
  virtual ServiceError CopyUser(const std::string& user, const std::string& fromGroup, const std::string& toGroup,
                                std::size_t maxFaces) = 0;
  virtual Listing<StoredFace> FacesOf(const std::string& group, const std::string& user) = 0;
  virtual ServiceError DeleteFace(const std::string& group, const std::string& user,
                                  const std::string& faceToken) = 0;

  // Every face with a descriptor of `dimensions` floats (a store may leave
  // the check to the index), each user's oldest first; false when the store
  // could not be read.
  virtual bool LoadFaces(std::size_t dimensions, const std::function<void(const IndexedFace&)>& face) = 0;
  // The same for one group: none when the group is gone or holds no face.
  virtual bool GroupFaces(const std::string& group, std::size_t dimensions,
                          const std::function<void(const IndexedFace&)>& face) = 0;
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

  // The clients the token endpoint accepts; nothing when unreadable.
  virtual std::optional<std::vector<StoredClient>> Clients() = 0;
  // Makes `clients` the whole list; the tokens of clients that leave it (or
  // change their secret or rights) are revoked.
  virtual bool ReplaceClients(const std::vector<StoredClient>& clients) = 0;

  virtual std::optional<StoreCounts> Counts() = 0;

  // The changes of services sharing the store (this one's too), reported
  // once committed, while the watch lasts; nothing for a store of one service.
  virtual std::unique_ptr<ChangeWatch> WatchChanges(ChangeHandler changed) = 0;
};

}  // namespace vantorel::service
