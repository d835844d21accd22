/*
 * Turns a library request's JSON body into a LibraryRequest, reading the members an endpoint
 * names. The presence of every required name is checked first; then each member is read and
 * validated in the order given. The reader keeps only the first problem, so a missing member
 * always wins over a malformed one.
 */
#include "service/endpoints/LibraryRequest.h"

#include <vector>


namespace vantorel::service {
namespace {

// The member names that must be present. A page has none, since start and length fall back to
// defaults.
std::vector<std::string_view> NamesOf(LibraryMember member) {
  switch (member) {
    case LibraryMember::GroupId: return {"group_id"};
    case LibraryMember::UserId: return {"user_id"};
    case LibraryMember::UserInfo: return {"user_info"};
    case LibraryMember::FaceToken: return {"face_token"};
    case LibraryMember::SourceAndTargetGroups: return {"src_group_id", "dst_group_id"};
    case LibraryMember::Page: return {};
  }
  return {};
}

void ReadMember(MemberReader& reader, LibraryMember member, LibraryRequest& request) {
  switch (member) {
    case LibraryMember::GroupId: request.groupId = reader.RequiredId("group_id"); return;
    case LibraryMember::UserId: request.userId = reader.RequiredId("user_id"); return;
    case LibraryMember::FaceToken: request.faceToken = reader.Required("face_token"); return;
    case LibraryMember::UserInfo:
      // Present but may be empty: clearing the information is a change too.
      if (const auto info = reader.OptionalUserInfo()) request.userInfo = *info;
      return;
    case LibraryMember::SourceAndTargetGroups:
      // Both ids are read even when the first fails. The equality check runs only when no problem
      // has been recorded yet.
      request.groupId = reader.RequiredId("src_group_id");
      request.targetGroupId = reader.RequiredId("dst_group_id");
      if (!reader.problem() && request.groupId == request.targetGroupId)
        reader.Fail(ServiceError::ParameterFormat, "src_group_id and dst_group_id must differ");
      return;
    case LibraryMember::Page:
      // start runs from 0 to one billion and defaults to 0. length runs from 1 to kMaxPageLength
      // and defaults to 100. So {"length": "50"} gives start 0 and length 50.
      request.page.start = reader.Integer("start", 0, 0, 1'000'000'000);
      request.page.length = reader.Integer("length", 100, 1, kMaxPageLength);
      return;
  }
}

}  // namespace

std::variant<LibraryRequest, RequestProblem> ParseLibraryRequest(std::string_view body,
                                                                 const std::vector<LibraryMember>& members) {
  const auto parsed = ParseRequestBody(body);
  if (const auto* problem = std::get_if<RequestProblem>(&parsed)) return *problem;
  const Json& root = std::get<Json>(parsed);
  MemberReader reader(root);
  // Missing members are reported before malformed ones, whatever their order.
  for (LibraryMember member : members)
    for (std::string_view name : NamesOf(member))
      if (!reader.Find(name)) reader.Fail(ServiceError::MissingParameter, "missing required parameter: " + std::string(name));
  LibraryRequest request;
  for (LibraryMember member : members) ReadMember(reader, member, request);
  if (reader.problem()) return *reader.problem();
  return request;
}

}  // namespace vantorel::service
