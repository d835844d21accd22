// Which sightings become events: people by cooldown since last seen,
// unknown faces by cooldown and place.
#include <gtest/gtest.h>

#include "watch/SightingMemory.h"

namespace vantorel {
namespace {

struct Sighting {
  const char* who;  // "group/user", or "?" for an unknown face
  FaceLocation place;
  double seconds;
  bool reported;
};

const FaceLocation kDoor{100, 100, 80, 80};
const FaceLocation kDoorMoved{110, 105, 80, 80};  // overlaps kDoor by about 0.7
const FaceLocation kWindow{400, 100, 80, 80};     // apart from kDoor

void Replay(double cooldown, const std::vector<Sighting>& sightings) {
  SightingMemory memory(cooldown);
  for (std::size_t i = 0; i < sightings.size(); ++i) {
    const Sighting& s = sightings[i];
    const std::string who = s.who;
    const bool reported = who == "?" ? memory.SeeUnknown(s.place, s.seconds)
                                     : memory.SeePerson(who.substr(0, who.find('/')), who.substr(who.find('/') + 1),
                                                        s.seconds);
    EXPECT_EQ(reported, s.reported) << "sighting " << i << ": " << who << " at " << s.seconds << " s";
  }
}

TEST(SightingMemoryTest, APersonIsReportedAgainOnlyAfterTheCooldownUnseen) {
  Replay(10, {
                 {"staff/li", kDoor, 0, true},
                 {"staff/li", kDoor, 4, false},
                 {"staff/li", kDoor, 13.5, false},  // 9.5 s after the last sighting
                 {"staff/li", kDoor, 23.5, true},   // 10 s unseen
                 {"staff/wang", kDoor, 23.5, true},
                 {"visitors/li", kDoor, 24, true},  // the same user id in another group is someone else
                 {"staff/wang", kWindow, 25, false},  // a person is one wherever they stand
             });
}

TEST(SightingMemoryTest, AnUnknownFaceIsReportedOncePerPlaceAndCooldown) {
  Replay(10, {
                 {"?", kDoor, 0, true},
                 {"?", kDoorMoved, 3, false},  // the same place
                 {"?", kWindow, 3, true},      // another place
                 {"?", kDoor, 12, false},      // 9 s after kDoorMoved was seen
                 {"?", kDoor, 22, true},       // 10 s without an unknown face there
                 {"?", kWindow, 22, true},
                 {"staff/li", kDoor, 22, true},  // a known person does not use up the place
                 {"?", kDoor, 23, false},
             });
}

TEST(SightingMemoryTest, NoCooldownReportsEverySighting) {
  Replay(0, {
                {"staff/li", kDoor, 0, true},
                {"staff/li", kDoor, 0.5, true},
                {"?", kDoor, 0.5, true},
                {"?", kDoor, 1, true},
            });
}

}  // namespace
}  // namespace vantorel
