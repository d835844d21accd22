#pragma once
// The faces of a live picture and the names they were given. Boxes come
// several times a second from detection, names only when the faces are
// identified; a name stays with the box found at its face's place in each
// later detection, and goes when the face leaves the picture.
#include <optional>
#include <vector>

#include "face/FaceLocation.h"
#include "face/FaceSearchReply.h"
#include "platform/ui/PictureBox.h"

namespace vantorel {

struct TrackedFace {
  FaceLocation location;
  bool identified = false;
  std::optional<MatchedUser> user;  // when identified and someone scored enough
};

class FaceTracks {
 public:
  // The boxes of a newer picture: each keeps what was known of the tracked
  // face it overlaps most, if they overlap enough; the faces not found
  // again are forgotten.
  void Follow(const std::vector<FaceLocation>& boxes);
  // The faces of an identification replace every track.
  void Identify(const std::vector<FoundFace>& faces);
  void Clear() { faces_.clear(); }

  const std::vector<TrackedFace>& faces() const { return faces_; }
  // Green with the user's id and score, red "未知" when no one scored
  // enough, a plain frame for a face not identified yet.
  std::vector<ui::PictureMark> Marks() const;
  // How many faces are tracked, and how many of them have a name.
  int named() const;

 private:
  std::vector<TrackedFace> faces_;
};

}  // namespace vantorel
