// Two services on one PostgreSQL database, as behind a load balancer: what
// one registers or deletes the other's searches see within a second, tokens
// and clients hold on both, and an outage of the database fails requests
// cleanly until it is back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "service/store/postgresql/PgConnection.h"
#include "service/store/postgresql/PgFaceStore.h"
#include "base/Base64.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/service/TestDatabase.h"
#include "tests/support/TestPictures.h"

namespace vantorel::service {
namespace {

using namespace vantorel::service::testing;
using namespace vantorel::test;
using Clock = std::chrono::steady_clock;

// How soon a change made through one service is to show on the other.
constexpr auto kPropagation = std::chrono::seconds(1);

class SharedStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (database.unavailable())
      GTEST_SKIP() << "no PostgreSQL server named: the PG* variables are unset (ctest runs this under pg_virtualenv)";
    ASSERT_EQ(database.error(), "");
    ASSERT_TRUE(a.started()) << a.startError();
    ASSERT_TRUE(b.started()) << b.startError();
    tokenA = a.AccessToken();
    ASSERT_FALSE(tokenA.empty());
  }

  static Reply Add(RunningService& service, const std::string& token, const Bytes& picture, const std::string& user,
                   const std::string& group = "shared") {
    return service.NewClient().Post(kAddPath + token, JsonBody({{"image", EncodeBase64(picture)},
                                                                 {"image_type", "BASE64"},
                                                                 {"group_id", group},
                                                                 {"user_id", user},
                                                                 {"quality_control", "LOW"}}));
  }

  static Reply Call(RunningService& service, const std::string& token, const std::string& endpoint,
                    const std::vector<std::pair<std::string, std::string>>& members) {
    return service.NewClient().Post("/rest/2.0/face/v3/faceset/" + endpoint + "?access_token=" + token,
                                    JsonBody(members));
  }

  // The best user a search of `service` finds for `picture`, empty for none.
  static std::string Found(RunningService& service, const std::string& token, const Bytes& picture,
                           const std::string& group = "shared") {
    const Reply reply = service.NewClient().Post(kSearchPath + token, JsonBody({{"image", EncodeBase64(picture)},
                                                                               {"image_type", "BASE64"},
                                                                               {"group_id_list", group},
                                                                               {"quality_control", "LOW"}}));
    return BestUser(reply);
  }

  // Whether a search begun within kPropagation of now finds what `wanted` wants.
  static bool SeenWithinPropagation(const std::function<bool()>& wanted) {
    const auto deadline = Clock::now() + kPropagation;
    while (Clock::now() < deadline)
      if (wanted()) return true;
    return false;
  }

  TestDatabase database{StoreKind::Postgresql};
  TemporaryDirectory folderA, folderB;
  RunningService a{folderA.path(), 0, database.uri()};
  RunningService b{folderB.path(), 0, database.uri()};
  std::string tokenA;
};

TEST_F(SharedStoreTest, TokensAndClientsOfOneServiceHoldOnTheOther) {
  EXPECT_EQ(Call(b, tokenA, "group/getlist", {}).errorCode(), 0);
  // B's own client, listed in B's data folder only, gets a token from A.
  const Reply fromA = a.NewClient().Get(TokenQuery(b.ListedClient()));
  ASSERT_EQ(fromA.status, 200) << fromA.body;
  const std::string tokenOfB = fromA.json ? MemberText(*fromA.json, "access_token") : "";
  EXPECT_EQ(Call(b, tokenOfB, "group/getlist", {}).errorCode(), 0);
  EXPECT_EQ(Call(b, "0123456789abcdef0123456789abcdef", "group/getlist", {}).errorCode(), 110);
}

TEST_F(SharedStoreTest, WhatOneServiceChangesTheOtherSearchesWithinASecond) {
  const Bytes alice = FacePicture(0), bob = FacePicture(3);
  ASSERT_EQ(Add(b, tokenA, bob, "bob").errorCode(), 0);
  ASSERT_EQ(Add(a, tokenA, alice, "alice").errorCode(), 0);
  EXPECT_TRUE(SeenWithinPropagation([&] { return Found(b, tokenA, alice) == "alice"; }));

  ASSERT_EQ(Call(a, tokenA, "user/delete", {{"group_id", "shared"}, {"user_id", "alice"}}).errorCode(), 0);
  EXPECT_TRUE(SeenWithinPropagation([&] { return Found(b, tokenA, alice) != "alice"; }));
  EXPECT_EQ(Found(a, tokenA, bob), "bob");

  ASSERT_EQ(Call(b, tokenA, "group/delete", {{"group_id", "shared"}}).errorCode(), 0);
  EXPECT_TRUE(SeenWithinPropagation([&] { return Found(a, tokenA, bob).empty(); }));
}

TEST_F(SharedStoreTest, TheSameFaceRegisteredThroughBothAtOnceIsStoredOnce) {
  const Bytes alice = FacePicture(0);
  const std::string tokenB = b.AccessToken();
  Reply fromA, fromB;
  std::thread viaA([&] { fromA = Add(a, tokenA, alice, "alice"); });
  fromB = Add(b, tokenB, alice, "alice");
  viaA.join();
  // One is stored, the other told the face is there already.
  EXPECT_EQ(fromA.errorCode() + fromB.errorCode(), 223105) << fromA.body << "\n" << fromB.body;
  const Reply faces = Call(a, tokenA, "face/getlist", {{"group_id", "shared"}, {"user_id", "alice"}});
  ASSERT_EQ(faces.errorCode(), 0) << faces.body;
  const Json* list = faces.Find({"result", "face_list"});
  ASSERT_TRUE(list && list->is_array());
  EXPECT_EQ(list->size(), 1u);
}

// Any role that may connect can notify the services' channel: what a
// notification names is read again from the database, never taken as done.
TEST_F(SharedStoreTest, ForgedNotificationsLeaveTheLibraryAsTheDatabaseHoldsIt) {
  const Bytes alice = FacePicture(0), carol = FacePicture(2), dave = FacePicture(3);
  ASSERT_EQ(Add(a, tokenA, alice, "alice").errorCode(), 0);
  ASSERT_TRUE(SeenWithinPropagation([&] { return Found(b, tokenA, alice) == "alice"; }));
  std::string error;
  auto intruder = PgConnection::Connect(database.uri(), error);
  ASSERT_TRUE(intruder) << error;
  for (const char* forged : {"user\nshared\nalice", "group\nshared"})
    ASSERT_TRUE(intruder->Run("SELECT pg_notify($1, $2)", PgParams().Text(kLibraryChannel).Text(forged)).ok())
        << intruder->LastError();
  // Notifications are followed in the order they came: once a service sees
  // what the other registered after the forged ones, it has followed those.
  ASSERT_EQ(Add(a, tokenA, carol, "carol", "later").errorCode(), 0);
  ASSERT_EQ(Add(b, tokenA, dave, "dave", "later").errorCode(), 0);
  ASSERT_TRUE(SeenWithinPropagation([&] { return Found(b, tokenA, carol, "later") == "carol"; }));
  ASSERT_TRUE(SeenWithinPropagation([&] { return Found(a, tokenA, dave, "later") == "dave"; }));
  EXPECT_EQ(Found(a, tokenA, alice), "alice");
  EXPECT_EQ(Found(b, tokenA, alice), "alice");
}

// Deletes group `name` in a transaction held open until Commit(), as a
// group/delete of another service that has not finished yet.
class GroupDeletion {
 public:
  GroupDeletion(const std::string& uri, const std::string& name) {
    std::string error;
    admin_ = PgConnection::Connect(uri, error);
    EXPECT_TRUE(admin_) << error;
    if (!admin_) return;
    const std::string users = "(SELECT u.id FROM users u JOIN groups g ON g.id = u.group_id WHERE g.name = '" + name + "')";
    const std::string faces = "(SELECT id FROM faces WHERE user_id IN " + users + ")";
    const std::vector<std::string> statements = {
        "BEGIN", "SELECT id FROM groups WHERE name = '" + name + "' FOR UPDATE",
        "DELETE FROM descriptors WHERE face_id IN " + faces, "DELETE FROM faces WHERE id IN " + faces,
        "DELETE FROM users WHERE id IN " + users, "DELETE FROM groups WHERE name = '" + name + "'"};
    for (const std::string& sql : statements)
      EXPECT_TRUE(admin_->Run(sql.c_str()).ok()) << sql << ": " << admin_->LastError();
  }

  // Waits until a request of a service waits for the deletion's locks, then commits.
  void CommitOnceWaitedFor() {
    if (!admin_) return;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline &&
           admin_->Run("SELECT 1 FROM pg_locks WHERE NOT granted").rows() == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(admin_->Run("COMMIT").ok()) << admin_->LastError();
  }

 private:
  std::unique_ptr<PgConnection> admin_;
};

// A group deleted while a copy into it runs on the other service is a group
// that does not exist; one deleted while a user is added to it is made anew.
TEST_F(SharedStoreTest, AGroupDeletedByTheOtherServiceMeanwhileIsMissingOrMadeAgain) {
  ASSERT_EQ(Add(a, tokenA, FacePicture(0), "alice").errorCode(), 0);
  ASSERT_EQ(Call(a, tokenA, "group/add", {{"group_id", "doomed"}}).errorCode(), 0);
  GroupDeletion copied(database.uri(), "doomed");
  Reply copy;
  std::thread viaB([&] {
    copy = Call(b, tokenA, "user/copy", {{"user_id", "alice"}, {"src_group_id", "shared"}, {"dst_group_id", "doomed"}});
  });
  copied.CommitOnceWaitedFor();
  viaB.join();
  EXPECT_EQ(copy.errorCode(), 223102) << copy.body;

  ASSERT_EQ(Add(a, tokenA, FacePicture(1), "bob", "doomed").errorCode(), 0);
  GroupDeletion added(database.uri(), "doomed");
  Reply add;
  std::thread viaA([&] { add = Add(b, tokenA, FacePicture(2), "carol", "doomed"); });
  added.CommitOnceWaitedFor();
  viaA.join();
  EXPECT_EQ(add.errorCode(), 0) << add.body;
  const Reply users = Call(a, tokenA, "group/getusers", {{"group_id", "doomed"}});
  ASSERT_EQ(users.errorCode(), 0) << users.body;
  const Json* list = users.Find({"result", "user_id_list"});
  ASSERT_TRUE(list);
  EXPECT_EQ(list->dump(), R"(["carol"])");
}

TEST_F(SharedStoreTest, AServiceWhoseListenerWasCutCatchesUpWithWhatItMissed) {
  const Bytes alice = FacePicture(0);
  std::string error;
  auto admin = PgConnection::Connect(database.uri(), error);
  ASSERT_TRUE(admin) << error;
  // The listeners' connections are those whose last statement was LISTEN.
  const PgResult cut = admin->Run(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
      "AND query LIKE 'LISTEN %'");
  ASSERT_TRUE(cut.ok()) << admin->LastError();
  ASSERT_EQ(cut.rows(), 2);
  // Registered while B may not be listening: B hears of it, or reloads all
  // once it listens again.
  ASSERT_EQ(Add(a, tokenA, alice, "alice").errorCode(), 0);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  bool found = false;
  while (!found && Clock::now() < deadline) found = Found(b, tokenA, alice) == "alice";
  EXPECT_TRUE(found);
}

// pg_virtualenv names its cluster "regress" and sets PGVERSION; pg_ctlcluster
// finds the cluster through the variables it set.
int Cluster(const std::string& action) {
  const char* version = std::getenv("PGVERSION");
  const std::string command = "pg_ctlcluster " + std::string(version) + " regress " + action + " >/dev/null 2>&1";
  return std::system(command.c_str());
}

TEST_F(SharedStoreTest, AnOutageFailsRequestsCleanlyAndTheServicesRecover) {
  const char* version = std::getenv("PGVERSION");
  if (!version || std::string(version).find_first_not_of("0123456789") != std::string::npos)
    GTEST_SKIP() << "PGVERSION is unset: the cluster can only be stopped under pg_virtualenv";
  const Bytes alice = FacePicture(0), bob = FacePicture(3);
  ASSERT_EQ(Add(a, tokenA, alice, "alice").errorCode(), 0);

  ASSERT_EQ(Cluster("stop -m fast"), 0);
  const auto asked = Clock::now();
  const Reply duringOutage = Call(a, tokenA, "group/getlist", {});
  EXPECT_EQ(duringOutage.errorCode(), 1) << duringOutage.body;
  EXPECT_EQ(Add(b, tokenA, bob, "bob").errorCode(), 1);
  // Answered, not left hanging until the client gives up.
  EXPECT_LT(Clock::now() - asked, std::chrono::seconds(20));
  ASSERT_EQ(Cluster("start"), 0);

  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Call(b, tokenA, "group/getlist", {}).errorCode() != 0 && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(Add(b, tokenA, bob, "bob").errorCode(), 0);
  // A's listener is back too: it hears of B's registration.
  bool found = false;
  while (!found && Clock::now() < deadline) found = Found(a, tokenA, bob) == "bob";
  EXPECT_TRUE(found);
  EXPECT_EQ(Found(b, tokenA, alice), "alice");
}

}  // namespace
}  // namespace vantorel::service
