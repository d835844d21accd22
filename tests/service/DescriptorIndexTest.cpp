// The in-memory descriptor index follows every change of the library and
// answers searches without the database, also while changes go on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "service/library/DescriptorIndex.h"
#include "tests/service/ControlledStore.h"
#include "tests/service/DistanceScorer.h"
#include "tests/service/IndexRanking.h"
#include "service/library/FaceLibrary.h"
#include "service/library/LibraryManager.h"
#include "service/store/postgresql/PgFaceStore.h"
#include "service/store/sqlite/SqliteFaceStore.h"
#include "tests/service/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

namespace vantorel::service {
namespace {

using testing::DistanceScorer;
using namespace testing;

const SameFaceTest kNoSameFace = [](const Descriptor&) { return false; };
const FaceAdmission kAdmitted = [](const std::vector<Descriptor>&) { return AddOutcome::Added; };

class DescriptorIndexTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (GetParam() == StoreKind::Sqlite)
      store = std::make_unique<SqliteFaceStore>(Database::Open(folder.path() + "/faces.db", error));
    else
      store = PgFaceStore::Open(database.uri(), error);
    ASSERT_TRUE(store) << error;
    library.emplace(*store, index);
    manager.emplace(*store, index);
  }

  void Add(const std::string& group, const std::string& user, float x) {
    ASSERT_EQ(library->Add(FaceAt(group, user, x), kNoSameFace), AddOutcome::Added);
  }

  test::TemporaryDirectory folder;
  std::string error;
  std::unique_ptr<FaceStore> store;
  DescriptorIndex index{2};
  std::optional<FaceLibrary> library;
  std::optional<LibraryManager> manager;
  DistanceScorer scorer{2};
};

TEST_P(DescriptorIndexTest, SearchesSeeEveryChangeAtOnce) {
  Add("a", "ann", 3);
  Add("a", "bob", 5);
  Add("b", "cid", 4);
  Add("a", "ann", 9);
  EXPECT_EQ(RankedAtOrigin(index, {"a", "b"}), (std::vector<std::string>{"a/ann:97", "b/cid:96", "a/bob:95"}));
  EXPECT_EQ(RankedAtOrigin(index, {"b"}), std::vector<std::string>{"b/cid:96"});

  ASSERT_EQ(manager->DeleteFace("a", "ann", "ann3.000000"), ServiceError::None);
  EXPECT_EQ(RankedAtOrigin(index, {"a"}), (std::vector<std::string>{"a/bob:95", "a/ann:91"}));
  ASSERT_EQ(manager->DeleteUser("a", "bob"), ServiceError::None);
  EXPECT_EQ(RankedAtOrigin(index, {"a"}), std::vector<std::string>{"a/ann:91"});
  ASSERT_EQ(manager->CopyUser("cid", "b", "a"), ServiceError::None);
  EXPECT_EQ(RankedAtOrigin(index, {"a"}), (std::vector<std::string>{"a/cid:96", "a/ann:91"}));
  ASSERT_EQ(manager->UpdateUser("a", "cid", "changed"), ServiceError::None);
  EXPECT_EQ(index.Search({"a"}, {0, 0}, scorer, 1).at(0).userInfo, "changed");
  ASSERT_EQ(manager->DeleteGroup("b"), ServiceError::None);
  EXPECT_TRUE(RankedAtOrigin(index, {"b"}).empty());
}

TEST_P(DescriptorIndexTest, AnotherIndexLoadsWhatTheDatabaseHolds) {
  Add("a", "ann", 3);
  Add("a", "bob", 5);
  ASSERT_EQ(manager->DeleteUser("a", "ann"), ServiceError::None);
  DescriptorIndex loaded{2};
  ASSERT_TRUE(loaded.Load(*store));
  EXPECT_EQ(RankedAtOrigin(loaded, {"a"}), std::vector<std::string>{"a/bob:95"});
  // Descriptors of another size are left out.
  DescriptorIndex wider{3};
  ASSERT_TRUE(wider.Load(*store));
  EXPECT_TRUE(RankedAtOrigin(wider, {"a"}).empty());
}

TEST_P(DescriptorIndexTest, SearchesRunWhileFacesComeAndGo) {
  Add("a", "stays", 1);
  std::atomic<bool> done = false;
  std::atomic<int> wrong = 0;
  std::thread searcher([&] {
    while (!done)
      if (RankedAtOrigin(index, {"a"}, 1) != std::vector<std::string>{"a/stays:99"}) ++wrong;
  });
  for (int round = 0; round < 50; ++round) {
    Add("a", "comer" + std::to_string(round), 2 + round % 5);
    ASSERT_EQ(manager->DeleteUser("a", "comer" + std::to_string(round)), ServiceError::None);
  }
  done = true;
  searcher.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(RankedAtOrigin(index, {"a"}), std::vector<std::string>{"a/stays:99"});
}

// Another service changed the group behind this index's back: reading the
// group again makes its entry what the store holds, and a group the store
// no longer holds leaves the index.
TEST_P(DescriptorIndexTest, AGroupReadAgainIsWhatTheStoreHolds) {
  Add("a", "ann", 3);
  Add("a", "bob", 5);
  Add("b", "cid", 4);
  ASSERT_EQ(store->DeleteUser("a", "ann"), ServiceError::None);
  ASSERT_EQ(store->AddFace(FaceAt("a", "dan", 2), kAdmitted), AddOutcome::Added);
  ASSERT_EQ(store->DeleteGroup("b"), ServiceError::None);
  EXPECT_EQ(RankedAtOrigin(index, {"a", "b"}), (std::vector<std::string>{"a/ann:97", "b/cid:96", "a/bob:95"}));

  ASSERT_TRUE(index.ReloadGroup(*store, "a"));
  EXPECT_EQ(RankedAtOrigin(index, {"a", "b"}), (std::vector<std::string>{"a/dan:98", "b/cid:96", "a/bob:95"}));
  ASSERT_TRUE(index.ReloadGroup(*store, "b"));
  ASSERT_TRUE(index.ReloadGroup(*store, "never"));
  EXPECT_EQ(RankedAtOrigin(index, {"a", "b", "never"}), (std::vector<std::string>{"a/dan:98", "a/bob:95"}));
}

VANTOREL_ON_EVERY_STORE(DescriptorIndexTest);

// On a shared store the whole library is read on a connection of its own:
// the reload of a registered user runs while the whole read streams.
class SharedStoreReadTest : public DescriptorIndexTest {};

TEST_P(SharedStoreReadTest, AUserIsReadWhileTheWholeLibraryIsRead) {
  Add("a", "ann", 3);
  Add("a", "bob", 5);
  // Far longer than a read of one user takes, however busy the machine.
  constexpr auto kLongestWait = std::chrono::seconds(60);
  std::mutex mutex;
  std::condition_variable answered;
  std::optional<bool> found;
  bool answeredDuringRead = false;
  std::thread asker;
  ASSERT_TRUE(store->LoadFaces(2, [&](const IndexedFace&) {
    if (asker.joinable()) return;
    asker = std::thread([&] {
      const bool read = store->UserFaces("a", "bob", 2).has_value();
      std::lock_guard lock(mutex);
      found = read;
      answered.notify_all();
    });
    std::unique_lock lock(mutex);
    answeredDuringRead = answered.wait_for(lock, kLongestWait, [&] { return found.has_value(); });
  }));
  asker.join();
  EXPECT_TRUE(answeredDuringRead) << "the user's read waited for the whole read";
  EXPECT_EQ(found, std::optional<bool>(true));
}

INSTANTIATE_TEST_SUITE_P(Stores, SharedStoreReadTest, ::testing::Values(StoreKind::Postgresql), StoreKindName);

// Registrations, deletions and searches go on while the whole library is
// read, and what they changed is not undone when the older read replaces
// the index.
TEST(DescriptorIndexWholeRead, ChangesMadeWhileItReadsOutlastIt) {
  test::TemporaryDirectory folder;
  std::string error;
  auto db = Database::Open(folder.path() + "/faces.db", error);
  ASSERT_TRUE(db) << error;
  ControlledStore store(std::move(db));
  DescriptorIndex index{2};
  FaceLibrary library(store, index);
  LibraryManager manager(store, index);
  ASSERT_EQ(library.Add(FaceAt("a", "ann", 3), kNoSameFace), AddOutcome::Added);
  ASSERT_EQ(library.Add(FaceAt("a", "bob", 5), kNoSameFace), AddOutcome::Added);
  ASSERT_EQ(library.Add(FaceAt("b", "eve", 1), kNoSameFace), AddOutcome::Added);

  store.HoldWholeReads();
  bool loaded = false;
  std::thread reader([&] { loaded = index.Load(store); });
  store.WaitForWholeReads(1);
  EXPECT_EQ(library.Add(FaceAt("a", "cid", 4), kNoSameFace), AddOutcome::Added);
  EXPECT_EQ(manager.DeleteUser("a", "bob"), ServiceError::None);
  EXPECT_EQ(manager.DeleteGroup("b"), ServiceError::None);
  EXPECT_EQ(RankedAtOrigin(index, {"a", "b"}), (std::vector<std::string>{"a/ann:97", "a/cid:96"}));
  store.Release();
  reader.join();

  EXPECT_TRUE(loaded);
  EXPECT_FALSE(store.heldTooLong()) << "the changes waited for the whole read";
  EXPECT_EQ(RankedAtOrigin(index, {"a", "b"}), (std::vector<std::string>{"a/ann:97", "a/cid:96"}));
}

}  // namespace
}  // namespace vantorel::service
