#pragma once
// The groups the window offers on its search and registration pages: the
// fixed ones under the names the window shows for them, then the library's
// other groups under their ids.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "base/Text.h"

namespace vantorel {

struct FaceGroup {
  std::string_view id;
  std::string_view nameUtf8;
};

inline constexpr FaceGroup kFaceGroups[] = {{"test", "测试"}, {"girl", "美女"}, {"star", "明星"}};

// The service searches at most this many groups in one request.
inline constexpr std::size_t kMaxGroupsPerSearch = 10;

class GroupChoices {
 public:
  // The fixed groups, then those of `libraryGroupIds` that are not among
  // them, in the library's order.
  explicit GroupChoices(const std::vector<Text>& libraryGroupIds = {});

  // The shown names in order, as the registration page's choice lists them.
  std::vector<Text> RegistrationChoices() const;
  // The same after "全部", as the search page's choice lists them.
  std::vector<Text> SearchChoices() const;
  // The group registered into for a registration choice; empty for none.
  Text GroupIdAt(int index) const;
  // The registration choice of a group; -1 when it is not listed.
  int IndexOf(const Text& groupId) const;
  // The comma-separated group lists searched for a search choice, one a
  // request: every group for "全部", at most ten a list; one empty list for
  // no choice, which the service refuses.
  std::vector<Text> SearchedGroupListsAt(int index) const;

 private:
  std::vector<Text> ids_;
};

// The shown name of a group id; nothing for a group outside the fixed ones.
std::optional<Text> GroupName(const Text& groupId);

}  // namespace vantorel
