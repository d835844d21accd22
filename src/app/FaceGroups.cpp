/*
 * Orders the group IDs that the search and registration lists show: the built-in groups first,
 * then the library's other groups. A list index maps back to an ID, with the search list offset by
 * its leading "全部".
 */
#include "app/FaceGroups.h"

#include <algorithm>

#include "platform/codepage/CodePage.h"

namespace vantorel {

GroupChoices::GroupChoices(const std::vector<Text>& libraryGroupIds) {
  for (const FaceGroup& group : kFaceGroups) ids_.emplace_back(group.id);
  // Library IDs that match a built-in group are skipped, so a built-in group appears once.
  for (const Text& id : libraryGroupIds)
    if (!GroupName(id)) ids_.push_back(id);
}

std::vector<Text> GroupChoices::RegistrationChoices() const {
  std::vector<Text> names;
  // A built-in group shows its name; any other group shows its ID.
  for (const Text& id : ids_) names.push_back(GroupName(id).value_or(id));
  return names;
}

std::vector<Text> GroupChoices::SearchChoices() const {
  std::vector<Text> choices{FromUtf8("全部")};
  for (Text& name : RegistrationChoices()) choices.push_back(std::move(name));
  return choices;
}

Text GroupChoices::GroupIdAt(int index) const {
  // An index out of range, including -1 for no selection, gives an empty ID.
  if (index < 0 || index >= static_cast<int>(ids_.size())) return {};
  return ids_[index];
}

int GroupChoices::IndexOf(const Text& groupId) const {
  const auto found = std::find(ids_.begin(), ids_.end(), groupId);
  // Returns -1 when the ID is not listed.
  return found == ids_.end() ? -1 : static_cast<int>(found - ids_.begin());
}

std::vector<Text> GroupChoices::SearchedGroupListsAt(int index) const {
  // Search index 1 is ids_[0]; any index other than 0 searches one group.
  if (index != 0) return {GroupIdAt(index - 1)};
  std::vector<Text> lists;
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    // With a limit of 2 and IDs a, b and c, the lists are "a,b" and "c".
    if (i % kMaxGroupsPerSearch == 0) lists.emplace_back();
    lists.back() += (lists.back().empty() ? "" : ",") + ids_[i];
  }
  return lists;
}

std::optional<Text> GroupName(const Text& groupId) {
  for (const FaceGroup& group : kFaceGroups)
    if (groupId == group.id) return FromUtf8(group.nameUtf8);
  return std::nullopt;
}

}  // namespace vantorel
