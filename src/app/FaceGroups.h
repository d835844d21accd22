#pragma once
// The fixed groups the window offers on its pages: the id the service knows
// and the name the window shows for it.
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

// The names in table order, as the registration page's choice lists them.
std::vector<Text> GroupNames();
// The same after "全部", as the search page's choice lists them.
std::vector<Text> SearchChoices();
// The group registered into for a choice of GroupNames(); empty for none.
Text GroupIdAt(int index);
// The groups searched for a choice of SearchChoices(): all of them, comma
// separated, for "全部"; empty for none.
Text GroupIdListAt(int index);
// The shown name of a group id; nothing for a group outside the table.
std::optional<Text> GroupName(const Text& groupId);

}  // namespace vantorel
