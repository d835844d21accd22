// The in-memory descriptor index follows every change of the library and
// answers searches without the database, also while changes go on.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "service/library/DescriptorIndex.h"
#include "tests/service/DistanceScorer.h"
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
    const NewFace face{group, user, "info of " + user, user + std::to_string(x), {x, 0}, {}, 0, {}};
    ASSERT_EQ(library->Add(face, [](const Descriptor&) { return false; }), AddOutcome::Added);
  }

  // user:score of the best `count` users of `groups` for a query at 0.
  std::vector<std::string> Ranked(const DescriptorIndex& from, const std::vector<std::string>& groups,
                                  std::size_t count = 5) {
    std::vector<std::string> ranked;
    for (const UserMatch& match : from.Search(groups, {0, 0}, scorer, count))
      ranked.push_back(match.groupId + "/" + match.userId + ":" + std::to_string(static_cast<int>(match.score)));
    return ranked;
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
  EXPECT_EQ(Ranked(index, {"a", "b"}), (std::vector<std::string>{"a/ann:97", "b/cid:96", "a/bob:95"}));
  EXPECT_EQ(Ranked(index, {"b"}), std::vector<std::string>{"b/cid:96"});

  ASSERT_EQ(manager->DeleteFace("a", "ann", "ann3.000000"), ServiceError::None);
  EXPECT_EQ(Ranked(index, {"a"}), (std::vector<std::string>{"a/bob:95", "a/ann:91"}));
  ASSERT_EQ(manager->DeleteUser("a", "bob"), ServiceError::None);
  EXPECT_EQ(Ranked(index, {"a"}), std::vector<std::string>{"a/ann:91"});
  ASSERT_EQ(manager->CopyUser("cid", "b", "a"), ServiceError::None);
  EXPECT_EQ(Ranked(index, {"a"}), (std::vector<std::string>{"a/cid:96", "a/ann:91"}));
  ASSERT_EQ(manager->UpdateUser("a", "cid", "changed"), ServiceError::None);
  EXPECT_EQ(index.Search({"a"}, {0, 0}, scorer, 1).at(0).userInfo, "changed");
  ASSERT_EQ(manager->DeleteGroup("b"), ServiceError::None);
  EXPECT_TRUE(Ranked(index, {"b"}).empty());
}

TEST_P(DescriptorIndexTest, AnotherIndexLoadsWhatTheDatabaseHolds) {
  Add("a", "ann", 3);
  Add("a", "bob", 5);
  ASSERT_EQ(manager->DeleteUser("a", "ann"), ServiceError::None);
  DescriptorIndex loaded{2};
  ASSERT_TRUE(loaded.Load(*store));
  EXPECT_EQ(Ranked(loaded, {"a"}), std::vector<std::string>{"a/bob:95"});
  // Descriptors of another size are left out.
  DescriptorIndex wider{3};
  ASSERT_TRUE(wider.Load(*store));
  EXPECT_TRUE(Ranked(wider, {"a"}).empty());
}

TEST_P(DescriptorIndexTest, SearchesRunWhileFacesComeAndGo) {
  Add("a", "stays", 1);
  std::atomic<bool> done = false;
  std::atomic<int> wrong = 0;
  std::thread searcher([&] {
    while (!done)
      if (Ranked(index, {"a"}, 1) != std::vector<std::string>{"a/stays:99"}) ++wrong;
  });
  for (int round = 0; round < 50; ++round) {
    Add("a", "comer" + std::to_string(round), 2 + round % 5);
    ASSERT_EQ(manager->DeleteUser("a", "comer" + std::to_string(round)), ServiceError::None);
  }
  done = true;
  searcher.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Ranked(index, {"a"}), std::vector<std::string>{"a/stays:99"});
}

VANTOREL_ON_EVERY_STORE(DescriptorIndexTest);

}  // namespace
}  // namespace vantorel::service
