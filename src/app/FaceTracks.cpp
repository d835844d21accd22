/*
 * Keeps names attached to moving faces. Identify replaces every track with an identified face and
 * its user, if any. Follow carries each track's identification onto the newer box that overlaps it
 * most, and Marks draws the tracks. Calling Follow between identifications is what lets a name
 * survive frames that bring boxes only.
 */
#include "app/FaceTracks.h"

#include <algorithm>

#include "app/FaceMarks.h"

namespace vantorel {
namespace {

// A face moves between two detections, a fraction of a second apart; its
// boxes still share this much of the area they cover together.
constexpr double kSameFaceOverlap = 0.3;

// Yellow, for faces that were detected but not identified yet.
constexpr ui::Colour kNotIdentified{255, 255, 0};

}  // namespace

void FaceTracks::Follow(const std::vector<FaceLocation>& boxes) {
  std::vector<TrackedFace> followed;
  std::vector<bool> taken(faces_.size(), false);
  for (const FaceLocation& box : boxes) {
    TrackedFace face;
    face.location = box;
    // Starting at the threshold means that a box overlapping every track by less than 0.3 finds no
    // match and starts unidentified.
    double best = kSameFaceOverlap;
    std::optional<std::size_t> match;
    for (std::size_t i = 0; i < faces_.size(); ++i) {
      const double overlap = OverlapRatio(box, faces_[i].location);
      // taken keeps one track from passing its name to two boxes; with >=, a later track with
      // equal overlap wins the tie.
      if (!taken[i] && overlap >= best) best = overlap, match = i;
    }
    if (match) {
      taken[*match] = true;
      face.identified = faces_[*match].identified;
      face.user = faces_[*match].user;
    }
    followed.push_back(std::move(face));
  }
  faces_ = std::move(followed);
}

void FaceTracks::Identify(const std::vector<FoundFace>& faces) {
  faces_.clear();
  for (const FoundFace& found : faces) {
    TrackedFace face;
    face.location = found.location;
    face.identified = true;
    if (const MatchedUser* user = NamedUser(found)) face.user = *user;
    faces_.push_back(std::move(face));
  }
}

std::vector<ui::PictureMark> FaceTracks::Marks() const {
  std::vector<ui::PictureMark> marks;
  for (const TrackedFace& face : faces_) {
    if (face.identified)
      marks.push_back(IdentifiedMark(face.location, face.user ? &*face.user : nullptr));
    else
      marks.push_back({AreaOf(face.location), kNotIdentified, {}});
  }
  return marks;
}

int FaceTracks::named() const {
  return static_cast<int>(std::count_if(faces_.begin(), faces_.end(), [](const TrackedFace& f) { return f.user.has_value(); }));
}

}  // namespace vantorel
