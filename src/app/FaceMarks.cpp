/*
 * Turns a face search's result into the frames the pages draw. The front user counts only when its
 * score reaches kSamePersonScore, and fractional locations are rounded to whole pixels.
 */
#include "app/FaceMarks.h"

#include <cmath>

#include "base/TextOps.h"
#include "platform/codepage/CodePage.h"

namespace vantorel {

const MatchedUser* NamedUser(const FoundFace& face) {
  return !face.users.empty() && face.users.front().score >= kSamePersonScore ? &face.users.front() : nullptr;
}

ui::Rect AreaOf(const FaceLocation& place) {
  // std::lround rounds halves away from zero, so 10.5 becomes 11 and 10.4 becomes 10.
  const auto pixels = [](double value) { return static_cast<int>(std::lround(value)); };
  return {pixels(place.left), pixels(place.top), pixels(place.width), pixels(place.height)};
}

ui::PictureMark IdentifiedMark(const FaceLocation& place, const MatchedUser* user) {
  if (!user) return {AreaOf(place), ui::kRed, FromUtf8("未知")};
  return {AreaOf(place), ui::kGreen, user->userId + " " + NumberToText(user->score)};
}

}  // namespace vantorel
