#pragma once
// The face library's management operations on top of the face client's
// session and token: groups, users and their faces. Every operation gives
// the service's status; failures, a missing service included, are results.
#include <vector>

#include "base/Text.h"
#include "face/FacesetReply.h"

namespace vantorel {

class FaceServiceClient;

class FaceLibraryClient {
 public:
  static constexpr int kDefaultPageLength = 100;
  static constexpr int kMaximumPageLength = 1000;

  explicit FaceLibraryClient(FaceServiceClient& client) : client_(client) {}

  FacesetResult<std::vector<Text>> ListGroups(int start = 0, int length = kDefaultPageLength);
  FacesetStatus AddGroup(const Text& groupId);
  // Removes the group's users and faces with it.
  FacesetStatus DeleteGroup(const Text& groupId);

  FacesetResult<std::vector<Text>> ListUsers(const Text& groupId, int start = 0, int length = kDefaultPageLength);
  FacesetResult<std::vector<UserRecord>> GetUser(const Text& groupId, const Text& userId);
  FacesetStatus UpdateUser(const Text& groupId, const Text& userId, const Text& userInfo);
  FacesetStatus DeleteUser(const Text& groupId, const Text& userId);
  FacesetStatus CopyUser(const Text& userId, const Text& sourceGroupId, const Text& targetGroupId);

  FacesetResult<std::vector<FaceRecord>> ListFaces(const Text& groupId, const Text& userId);
  FacesetStatus DeleteFace(const Text& groupId, const Text& userId, const Text& faceToken);

 private:
  FacesetStatus Post(const char* operation, const Text& body);
  // Posts and reads the result with `read` when the reply is a success.
  template <typename Reader>
  auto PostAndRead(const char* operation, const Text& body, Reader read);

  FaceServiceClient& client_;
};

}  // namespace vantorel
