#pragma once
// How the pages show who a face is: a green frame with the user's id and
// score when someone scores enough, a red "未知" frame otherwise.
#include "face/FaceSearchReply.h"
#include "platform/ui/PictureBox.h"

namespace vantorel {

// The user a face is taken to be; nothing when no one scores enough.
const MatchedUser* NamedUser(const FoundFace& face);

// The place in whole pixels.
ui::Rect AreaOf(const FaceLocation& place);

// `user` null: the face was looked for and no one scored enough.
ui::PictureMark IdentifiedMark(const FaceLocation& place, const MatchedUser* user);

}  // namespace vantorel
