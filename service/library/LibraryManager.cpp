#include "service/library/LibraryManager.h"

#include "service/library/FaceRules.h"

namespace vantorel::service {

Listing<std::string> LibraryManager::UserInfo(const std::string& group, const std::string& user) {
  Listing<std::string> info = store_.UserInfo(group, user);
  // A user gone between the store's looking up and reading is gone.
  if (info.error == ServiceError::None && info.items.size() != 1) return {ServiceError::UserMissing, {}};
  return info;
}

ServiceError LibraryManager::Reindexed(ServiceError change, const std::string& group, const std::string& user) {
  if (change != ServiceError::None) return change;
  return index_.ReloadUser(store_, group, user) ? ServiceError::None : ServiceError::Internal;
}

ServiceError LibraryManager::DeleteGroup(const std::string& group) {
  const ServiceError error = store_.DeleteGroup(group);
  if (error == ServiceError::None) index_.RemoveGroup(group);
  return error;
}

ServiceError LibraryManager::UpdateUser(const std::string& group, const std::string& user, const std::string& info) {
  return Reindexed(store_.UpdateUser(group, user, info), group, user);
}

ServiceError LibraryManager::DeleteUser(const std::string& group, const std::string& user) {
  return Reindexed(store_.DeleteUser(group, user), group, user);
}

ServiceError LibraryManager::CopyUser(const std::string& user, const std::string& fromGroup,
                                      const std::string& toGroup) {
  return Reindexed(store_.CopyUser(user, fromGroup, toGroup, kMaxFacesPerUser), toGroup, user);
}

ServiceError LibraryManager::DeleteFace(const std::string& group, const std::string& user,
                                        const std::string& faceToken) {
  return Reindexed(store_.DeleteFace(group, user, faceToken), group, user);
}

}  // namespace vantorel::service
