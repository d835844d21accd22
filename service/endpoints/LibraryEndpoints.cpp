/*
 * Dispatches the face-library endpoints from one table that pairs each path suffix with the
 * request members it requires and the library call that answers it. Handle checks the access
 * token's manage right first, then finds the path in the table, parses the body for that entry's
 * members, and runs its action. Paths lists the same table's full paths. Replied and Listed turn a
 * library status into a reply, and both report Internal as a storage failure.
 */
#include "service/endpoints/LibraryEndpoints.h"

#include <functional>
#include <vector>

#include "service/endpoints/LibraryReply.h"
#include "service/endpoints/LibraryRequest.h"

namespace vantorel::service {
namespace {

constexpr std::string_view kPrefix = "/rest/2.0/face/v3/faceset/";

using Member = LibraryMember;
using Action = std::function<EndpointReply(LibraryManager&, const LibraryRequest&, std::int64_t now)>;

struct Endpoint {
  std::string_view name;  // the path after kPrefix
  std::vector<Member> members;
  Action act;
};

// A change's status: Internal becomes a storage failure with its own message, any other error
// becomes its plain failure, and None becomes a success whose result is null.
EndpointReply Replied(ServiceError error, std::int64_t now) {
  if (error == ServiceError::Internal) return StorageFailure("the face library could not be changed", now);
  if (error != ServiceError::None) return Failure(error, now);
  return Success(DoneReply(now));
}

template <class Item, class Reply>
EndpointReply Listed(const Listing<Item>& listing, std::int64_t now, Reply reply) {
  if (listing.error == ServiceError::Internal) return StorageFailure("the face library could not be read", now);
  if (listing.error != ServiceError::None) return Failure(listing.error, now);
  return Success(reply(listing.items));
}

const std::vector<Endpoint>& Endpoints() {
  // The table is built once, on first use. The member order in each entry is the order in which
  // missing members are reported.
  static const std::vector<Endpoint> endpoints = {
      {"group/add", {Member::GroupId},
       [](LibraryManager& library, const LibraryRequest& r, std::int64_t now) {
         return Replied(library.AddGroup(r.groupId, now), now);
       }},
      {"group/delete", {Member::GroupId},
       [](LibraryManager& library, const LibraryRequest& r, std::int64_t now) {
         return Replied(library.DeleteGroup(r.groupId), now);
       }},
      {"group/getlist", {Member::Page},
       [](LibraryManager& library, const LibraryRequest& r, std::int64_t now) {
         return Listed(library.Groups(r.page), now,
                       [now](const auto& names) { return NameListReply("group_id_list", names, now); });
       }},
      {"group/getusers", {Member::GroupId, Member::Page},
       [](LibraryManager& library, const LibraryRequest& r, std::int64_t now) {
         return Listed(library.UsersOf(r.groupId, r.page), now,
                       [now](const auto& names) { return NameListReply("user_id_list", names, now); });
       }},
      {"user/get", {Member::GroupId, Member::UserId},
       [](LibraryManager& library, const LibraryRequest& r, std::int64_t now) {
         return Listed(library.UserInfo(r.groupId, r.userId), now,
                       [&](const auto& info) { return UserReply(r.groupId, info.at(0), now); });
       }},
      {"user/update", {Member::GroupId, Member::UserId, Member::UserInfo},
       [](LibraryManager& library, const LibraryRequest& r, std::int64_t now) {
         return Replied(library.UpdateUser(r.groupId, r.userId, r.userInfo), now);
       }},
      {"user/delete", {Member::GroupId, Member::UserId},
       [](LibraryManager& library, const LibraryRequest& r, std::int64_t now) {
         return Replied(library.DeleteUser(r.groupId, r.userId), now);
       }},
      {"user/copy", {Member::UserId, Member::SourceAndTargetGroups},
       [](LibraryManager& library, const LibraryRequest& r, std::int64_t now) {
         // groupId holds src_group_id here. Parsing has already refused equal source and target
         // groups.
         return Replied(library.CopyUser(r.userId, r.groupId, r.targetGroupId), now);
       }},
      {"face/getlist", {Member::GroupId, Member::UserId},
       [](LibraryManager& library, const LibraryRequest& r, std::int64_t now) {
         return Listed(library.FacesOf(r.groupId, r.userId), now,
                       [now](const auto& faces) { return FaceListReply(faces, now); });
       }},
      {"face/delete", {Member::GroupId, Member::UserId, Member::FaceToken},
       [](LibraryManager& library, const LibraryRequest& r, std::int64_t now) {
         return Replied(library.DeleteFace(r.groupId, r.userId, r.faceToken), now);
       }},
  };
  return endpoints;
}

}  // namespace

const std::vector<std::string>& LibraryEndpoints::Paths() {
  // The paths are joined from the same table Handle searches, so every listed path is answered.
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> all;
    for (const Endpoint& endpoint : Endpoints()) all.push_back(std::string(kPrefix) + std::string(endpoint.name));
    return all;
  }();
  return paths;
}

EndpointReply LibraryEndpoints::Handle(std::string_view path, std::string_view accessToken, std::string_view body) {
  // One clock reading serves the token check, the library call and the reply's timestamp.
  const std::int64_t now = clock_();
  // The token is checked before the path, so a refused token hides whether the path exists.
  if (auto refusal = TokenRefusal(tokens_, accessToken, kRightManage, now)) return *refusal;
  for (const Endpoint& endpoint : Endpoints()) {
    // The table is scanned in order, comparing the whole path. For example,
    // "/rest/2.0/face/v3/faceset/user/get" selects the user/get entry.
    if (path != std::string(kPrefix) + std::string(endpoint.name)) continue;
    auto parsed = ParseLibraryRequest(body, endpoint.members);
    if (auto* problem = std::get_if<RequestProblem>(&parsed)) return Failure(problem->error, problem->message, now);
    return endpoint.act(library_, std::get<LibraryRequest>(parsed), now);
  }
  // A path that matches no entry is answered as a missing parameter.
  return Failure(ServiceError::MissingParameter, "no such endpoint", now);
}

}  // namespace vantorel::service
