#pragma once
// Reads the JSON bodies of the face-library requests: which members each
// endpoint takes is named when it is read.
#include <cstdint>
#include <vector>
#include <string>
#include <string_view>
#include <variant>

#include "service/library/LibraryManager.h"
#include "service/endpoints/RequestReading.h"

namespace vantorel::service {

inline constexpr std::int64_t kMaxPageLength = 1000;

enum class LibraryMember { GroupId, UserId, UserInfo, FaceToken, SourceAndTargetGroups, Page };

struct LibraryRequest {
  std::string groupId;  // group_id, or src_group_id with SourceAndTargetGroups
  std::string targetGroupId;
  std::string userId;
  std::string userInfo;
  std::string faceToken;
  Page page;
};

// The members named are required (the page's start and length are optional,
// 0 and 100 when absent); others are ignored.
std::variant<LibraryRequest, RequestProblem> ParseLibraryRequest(std::string_view body,
                                                                 const std::vector<LibraryMember>& members);

}  // namespace vantorel::service
