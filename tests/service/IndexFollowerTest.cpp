// Announced changes are hints: the follower reads again what they name, a
// burst of "everything" costs one whole read after the one under way, and
// reads that fail are told and tried again until the index matches the store.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "service/library/IndexFollower.h"
#include "tests/service/ControlledStore.h"
#include "tests/service/IndexRanking.h"
#include "tests/support/TestEnvironment.h"

namespace vantorel::service {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// Each face sits at (x, 0) and scores 100 minus its distance from the origin, so ann at 3 gives
// 97, cid at 4 gives 96 and bob at 5 gives 95.
const std::vector<std::string> kStoredRanking = {"staff/ann:97", "guests/cid:96", "staff/bob:95"};

class IndexFollowerTest : public ::testing::Test {
 protected:
  // The store is filled and the index loaded and checked before the follower is built, so every
  // later change in the ranking comes from the follower.
  void SetUp() override {
    std::string error;
    auto db = Database::Open(folder.path() + "/faces.db", error);
    ASSERT_TRUE(db) << error;
    store.emplace(std::move(db));
    // This admission accepts any descriptors, so each AddFace below must report Added.
    const FaceAdmission admitted = [](const std::vector<Descriptor>&) { return AddOutcome::Added; };
    for (const NewFace& face : {FaceAt("staff", "ann", 3), FaceAt("staff", "bob", 5), FaceAt("guests", "cid", 4)})
      ASSERT_EQ(store->AddFace(face, admitted), AddOutcome::Added);
    ASSERT_TRUE(index.Load(*store));
    ASSERT_EQ(Ranked(), kStoredRanking);
    // The follower's notes may arrive from its own thread, so Note takes the mutex; the two pauses
    // are the RetryPauses given to it.
    follower.emplace(index, *store, [this](std::string_view line) { Note(line); }, RetryPauses{1ms, 4ms});
  }

  std::vector<std::string> Ranked() const { return RankedAtOrigin(index, {"staff", "guests"}); }

  void Note(std::string_view line) {
    std::lock_guard lock(notesMutex);
    notes.emplace_back(line);
  }

  // This returns a copy taken under the lock, so a test reads a fixed list while the follower may
  // still append to it.
  std::vector<std::string> Notes() {
    std::lock_guard lock(notesMutex);
    return notes;
  }

  test::TemporaryDirectory folder;
  std::optional<ControlledStore> store;
  DescriptorIndex index{2};
  std::mutex notesMutex;
  std::vector<std::string> notes;
  // Last, so that it goes first, its thread with it.
  std::optional<IndexFollower> follower;
};

// The hints name a user and a group the store holds, a user and a group it never had, and the
// empty hint meaning everything; none of them may change the ranking or produce a note.
TEST_F(IndexFollowerTest, HintsOfWhatTheStoreStillHoldsChangeNothing) {
  const LibraryChange hints[] = {{LibraryChange::Kind::User, "staff", "ann"},
                                 {LibraryChange::Kind::User, "staff", "nobody"},
                                 {LibraryChange::Kind::Group, "staff", ""},
                                 {LibraryChange::Kind::Group, "never", ""},
                                 {}};
  for (const LibraryChange& hint : hints) {
    follower->Follow(hint);
    // Waiting after each hint makes the check below see that hint's reread finished.
    follower->WaitUntilCurrent();
    EXPECT_EQ(Ranked(), kStoredRanking) << EncodeChange(hint);
  }
  EXPECT_EQ(Notes(), std::vector<std::string>{});
}

// The first whole read is held open, and the hundred hints arrive while it is under way; after the
// release exactly two whole reads are counted: the held one and a single one for the whole burst.
TEST_F(IndexFollowerTest, ABurstOfEverythingCostsOneWholeReadAfterTheOneUnderWay) {
  const int before = store->wholeReads();
  store->HoldWholeReads();
  follower->Follow({});
  store->WaitForWholeReads(before + 1);
  for (int hint = 0; hint < 100; ++hint) follower->Follow({});
  store->Release();
  follower->WaitUntilCurrent();
  EXPECT_EQ(store->wholeReads() - before, 2);
  EXPECT_EQ(Ranked(), kStoredRanking);
}

struct FailedRead {
  const char* name;
  LibraryChange hint;
  // This is the number of whole reads the store counts for the case; the Everything case expects
  // four with three failures, and the User and Group cases expect three.
  int wholeReads;  // until one holds
};

class IndexFollowerRetryTest : public IndexFollowerTest, public ::testing::WithParamInterface<FailedRead> {};

// Ann was deleted by another service, and the store cannot be read for a
// while when the hint comes: she must not stay searchable.
TEST_P(IndexFollowerRetryTest, FailedReadsAreToldAndTriedAgainUntilTheIndexMatchesTheStore) {
  // Ann is deleted in the store directly, so only the follower's rereads can remove her from the
  // index.
  ASSERT_EQ(store->DeleteUser("staff", "ann"), ServiceError::None);
  const int before = store->wholeReads();
  store->FailNextReads(3);
  follower->Follow(GetParam().hint);
  follower->WaitUntilCurrent();
  EXPECT_EQ(Ranked(), (std::vector<std::string>{"guests/cid:96", "staff/bob:95"}));
  EXPECT_EQ(store->wholeReads() - before, GetParam().wholeReads);
  const std::vector<std::string> told = Notes();
  // There are three notes, one for each read made to fail.
  EXPECT_EQ(told.size(), 3u);
  // A prefix found at position 0 means the line begins with it.
  for (const std::string& line : told) EXPECT_EQ(line.rfind("cannot read ", 0), 0u) << line;
}

// Each case is named by its name field.
INSTANTIATE_TEST_SUITE_P(Hints, IndexFollowerRetryTest,
                         ::testing::Values(FailedRead{"User", {LibraryChange::Kind::User, "staff", "ann"}, 3},
                                           FailedRead{"Group", {LibraryChange::Kind::Group, "staff", ""}, 3},
                                           FailedRead{"Everything", {}, 4}),
                         [](const ::testing::TestParamInfo<FailedRead>& info) { return info.param.name; });

}  // namespace
}  // namespace vantorel::service
