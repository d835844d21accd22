#pragma once
// The JSON replies of the face-library endpoints, in the face endpoints'
// shape: error_code, error_msg, log_id, timestamp, cached, result.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "service/library/LibraryManager.h"

namespace vantorel::service {

// A success with no data: "result" is null.
std::string DoneReply(std::int64_t now);
// "result": {"<listName>": ["name", ...]}
std::string NameListReply(std::string_view listName, const std::vector<std::string>& names, std::int64_t now);
std::string UserReply(std::string_view groupId, std::string_view userInfo, std::int64_t now);
std::string FaceListReply(const std::vector<StoredFace>& faces, std::int64_t now);

}  // namespace vantorel::service
