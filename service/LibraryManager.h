#pragma once
// Seeing and changing what the face library holds: groups, their users, the
// users' information and faces. Every operation is one transaction; what is
// deleted is overwritten in the database file and leaves no copy in its log.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Text.h"
#include "service/Database.h"
#include "service/DescriptorIndex.h"
#include "service/ServiceError.h"

namespace vantorel::service {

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

class LibraryManager {
 public:
  LibraryManager(Database& db, DescriptorIndex& index) : db_(db), index_(index) {}

  ServiceError AddGroup(const std::string& group, std::int64_t now);
  ServiceError DeleteGroup(const std::string& group);
  Listing<std::string> Groups(Page page);
  Listing<std::string> UsersOf(const std::string& group, Page page);
  // The user's information, as a listing of one.
  Listing<std::string> UserInfo(const std::string& group, const std::string& user);
  ServiceError UpdateUser(const std::string& group, const std::string& user, const std::string& info);
  ServiceError DeleteUser(const std::string& group, const std::string& user);
  // The user with their information and faces into another group; faces the
  // user holds there already are not copied twice.
  ServiceError CopyUser(const std::string& user, const std::string& fromGroup, const std::string& toGroup);
  Listing<StoredFace> FacesOf(const std::string& group, const std::string& user);
  ServiceError DeleteFace(const std::string& group, const std::string& user, const std::string& faceToken);

 private:
  // Row ids; GroupMissing or UserMissing in `error` when there is none.
  struct Rows {
    ServiceError error = ServiceError::None;
    std::int64_t group = 0;
    std::int64_t user = 0;
  };
  Rows GroupRows(const std::string& group);
  Rows UserRows(const std::string& group, const std::string& user);
  // Deletes the faces (and their descriptors) of the users `userCondition` selects.
  bool DeleteFacesOfUsers(const char* userCondition, std::int64_t value);
  bool CopyFaces(std::int64_t fromUser, std::int64_t toUser, ServiceError& error);
  // Ends a transaction that deleted something.
  ServiceError CommitDeletion(Transaction& transaction);
  // After a committed change of the user: the index follows.
  ServiceError Reindexed(const std::string& group, const std::string& user);

  Database& db_;
  DescriptorIndex& index_;
};

}  // namespace vantorel::service
