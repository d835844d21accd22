// Which connection makes room at the cap: leaving ones first, then those
// awaiting their first head, then idle ones, each the longest waiting
// first; never one at work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/transport/ConnectionTable.h"

namespace vantorel::service {
namespace {

class ConnectionTableTest : public ::testing::Test {
 protected:
  ConnectionTable::Id Enter(const std::string& name) {
    return table.Enter([this, name] { closed.push_back(name); });
  }

  ConnectionTable table{5};
  std::vector<std::string> closed;
};

TEST_F(ConnectionTableTest, RoomComesFromTheLongestWaitingInPhaseOrder) {
  const auto idleOld = Enter("idle old");
  const auto working = Enter("working");
  const auto idleNew = Enter("idle new");
  const auto awaiting = Enter("awaiting");
  table.Mark(idleOld, ConnectionPhase::Idle);
  table.Mark(working, ConnectionPhase::Busy);
  table.Mark(idleNew, ConnectionPhase::Idle);
  EXPECT_TRUE(table.MakeRoom());
  EXPECT_TRUE(closed.empty()) << "under the cap nothing is closed";
  const auto refused = Enter("refused");
  table.Mark(refused, ConnectionPhase::Leaving);

  // Each newcomer goes to work at once, so only the earlier ones can make room.
  for (int newcomer = 0; newcomer < 4; ++newcomer) {
    EXPECT_TRUE(table.MakeRoom());
    table.Mark(Enter("newcomer"), ConnectionPhase::Busy);
  }
  EXPECT_EQ(closed, (std::vector<std::string>{"refused", "awaiting", "idle old", "idle new"}));
  EXPECT_FALSE(table.MakeRoom());
  // The closed ones count until they are gone; then a place at work is still no room.
  for (const auto id : {refused, awaiting, idleOld, idleNew}) table.Leave(id);
  EXPECT_FALSE(table.MakeRoom());
  table.Leave(working);
  EXPECT_TRUE(table.MakeRoom());
}

TEST_F(ConnectionTableTest, AConnectionBackFromWorkWaitsAtTheEndOfItsPhase) {
  const auto first = Enter("first");
  const auto second = Enter("second");
  for (const auto id : {Enter("third"), Enter("fourth"), Enter("fifth")}) table.Mark(id, ConnectionPhase::Busy);
  for (const auto id : {first, second}) table.Mark(id, ConnectionPhase::Idle);
  table.Mark(first, ConnectionPhase::Busy);
  table.Mark(first, ConnectionPhase::Idle);
  EXPECT_TRUE(table.MakeRoom());
  EXPECT_EQ(closed, (std::vector<std::string>{"second"}));
}

}  // namespace
}  // namespace vantorel::service
