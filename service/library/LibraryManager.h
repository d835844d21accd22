#pragma once
// Seeing and changing what the face library holds: groups, their users, the
// users' information and faces. Every change is one transaction of the
// store, which the descriptor index follows once it is committed.
#include <cstdint>
#include <string>

#include "service/library/DescriptorIndex.h"
#include "service/store/FaceStore.h"

namespace vantorel::service {

class LibraryManager {
 public:
  LibraryManager(FaceStore& store, DescriptorIndex& index) : store_(store), index_(index) {}

  ServiceError AddGroup(const std::string& group, std::int64_t now) { return store_.AddGroup(group, now); }
  ServiceError DeleteGroup(const std::string& group);
  Listing<std::string> Groups(Page page) { return store_.Groups(page); }
  Listing<std::string> UsersOf(const std::string& group, Page page) { return store_.UsersOf(group, page); }
  // The user's information, as a listing of one.
  // A listing of exactly one on success.
  Listing<std::string> UserInfo(const std::string& group, const std::string& user);
  ServiceError UpdateUser(const std::string& group, const std::string& user, const std::string& info);
  ServiceError DeleteUser(const std::string& group, const std::string& user);
  // The user with their information and faces into another group; faces the
  // user holds there already are not copied twice.
  ServiceError CopyUser(const std::string& user, const std::string& fromGroup, const std::string& toGroup);
  Listing<StoredFace> FacesOf(const std::string& group, const std::string& user) {
    return store_.FacesOf(group, user);
  }
  ServiceError DeleteFace(const std::string& group, const std::string& user, const std::string& faceToken);

 private:
  // After a change of the user: the index follows once it is committed.
  ServiceError Reindexed(ServiceError change, const std::string& group, const std::string& user);

  FaceStore& store_;
  DescriptorIndex& index_;
};

}  // namespace vantorel::service
