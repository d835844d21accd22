#include "app/FaceGroups.h"

#include <span>

#include "platform/codepage/CodePage.h"

namespace vantorel {

std::vector<Text> GroupNames() {
  std::vector<Text> names;
  for (const FaceGroup& group : kFaceGroups) names.push_back(FromUtf8(group.nameUtf8));
  return names;
}

std::vector<Text> SearchChoices() {
  std::vector<Text> choices{FromUtf8("全部")};
  for (Text& name : GroupNames()) choices.push_back(std::move(name));
  return choices;
}

Text GroupIdAt(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kFaceGroups))) return {};
  return Text(kFaceGroups[index].id);
}

Text GroupIdListAt(int index) {
  if (index != 0) return GroupIdAt(index - 1);
  Text all;
  for (const FaceGroup& group : kFaceGroups) all += (all.empty() ? "" : ",") + Text(group.id);
  return all;
}

std::optional<Text> GroupName(const Text& groupId) {
  for (const FaceGroup& group : kFaceGroups)
    if (groupId == group.id) return FromUtf8(group.nameUtf8);
  return std::nullopt;
}

}  // namespace vantorel
