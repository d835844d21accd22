#include "watch/SightingMemory.h"

#include <algorithm>

namespace vantorel {

bool SightingMemory::SeePerson(const Text& groupId, const Text& userId, double seconds) {
  const auto [entry, first] = people_.try_emplace({groupId, userId}, seconds);
  const bool report = first || Forgotten(entry->second, seconds);
  entry->second = seconds;
  return report;
}

bool SightingMemory::SeeUnknown(const FaceLocation& place, double seconds) {
  // Places left alone for the cooldown are forgotten, so that the list stays short.
  std::erase_if(unknownPlaces_, [&](const Place& known) { return Forgotten(known.lastSeen, seconds); });
  for (Place& known : unknownPlaces_) {
    if (OverlapRatio(known.box, place) < kSamePlaceOverlap) continue;
    known = {place, seconds};
    return false;
  }
  unknownPlaces_.push_back({place, seconds});
  return true;
}

}  // namespace vantorel
