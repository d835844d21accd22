#pragma once
// Which sightings of faces are worth an event: a person once until they go
// unseen for the cooldown, an unknown face once per place likewise.
#include <map>
#include <utility>
#include <vector>

#include "base/Text.h"
#include "face/FaceLocation.h"

namespace vantorel {

// Boxes sharing this much of their area are one place.
inline constexpr double kSamePlaceOverlap = 0.3;

class SightingMemory {
 public:
  explicit SightingMemory(double cooldownSeconds) : cooldown_(cooldownSeconds) {}

  // Notes that the person was seen at `seconds`; true when that is to be
  // reported: the first sighting, or the first after `cooldown` seconds
  // without one.
  bool SeePerson(const Text& groupId, const Text& userId, double seconds);
  // Notes an unknown face at `place`; true when to be reported: no unknown
  // face was seen within `cooldown` seconds at a box overlapping it by
  // kSamePlaceOverlap or more. The place then follows the newest box.
  bool SeeUnknown(const FaceLocation& place, double seconds);

 private:
  struct Place {
    FaceLocation box;
    double lastSeen = 0;
  };

  bool Forgotten(double lastSeen, double seconds) const { return seconds - lastSeen >= cooldown_; }

  double cooldown_;
  std::map<std::pair<Text, Text>, double> people_;  // last sighting by group and user
  std::vector<Place> unknownPlaces_;
};

}  // namespace vantorel
