// What a client may do follows its line in the client list: the operations
// the line names, and nothing once the line is gone, with the tokens it got
// before, whether the list changes under a running service or between starts.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "tests/service/ServiceTestSupport.h"
#include "tests/service/TestDatabase.h"

namespace vantorel::service {
namespace {

using namespace vantorel::service::testing;

constexpr long long kNotAllowed = 223120;
constexpr long long kTokenInvalid = 110;

const ClientPair kEverything{"everything", "secret-of-everything-0123456789"};
const ClientPair kSearcher{"searcher", "secret-of-searcher-0123456789ab"};
const ClientPair kRegistrar{"registrar", "secret-of-registrar-0123456789a"};
const ClientPair kManager{"manager", "secret-of-manager-0123456789abcd"};

std::string Line(const ClientPair& pair, const std::string& rights = "") {
  return pair.id + " " + pair.secret + (rights.empty() ? "" : " " + rights) + "\n";
}

class ClientAccessTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    WriteList(Line(kEverything) + Line(kSearcher, "search") + Line(kRegistrar, "register") +
              Line(kManager, "manage"));
    Start();
  }

  void Start() {
    service.emplace(folder.path(), 0, database.uri());
    ASSERT_TRUE(service->started()) << service->startError();
  }

  void WriteList(const std::string& text) { std::ofstream(folder.path() + "/clients", std::ios::trunc) << text; }

  std::string TokenOf(const ClientPair& pair) {
    const Reply reply = service->NewClient().Get(TokenQuery(pair));
    return reply.json ? MemberText(*reply.json, "access_token") : "";
  }

  // The error code of `path` (after /rest/2.0/face/v3/) called with an empty request.
  long long Call(const std::string& path, const std::string& token) {
    return service->NewClient().Post("/rest/2.0/face/v3/" + path + "?access_token=" + token, "{}").errorCode();
  }

  // Whether `holds` comes true within a few looks at the list (it is looked
  // at at most once a second).
  static bool Eventually(const std::function<bool()>& holds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (holds()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  TemporaryDirectory folder;
  std::optional<RunningService> service;
};

TEST_P(ClientAccessTest, EachEndpointIsOpenToThePairsWhoseRightsNameIt) {
  const struct {
    std::string path;
    unsigned right;
  } endpoints[] = {
      {"search", kRightSearch},
      {"multi-search", kRightSearch},
      {"match", kRightSearch},
      {"detect", kRightSearch},
      {"faceset/user/add", kRightRegister},
      {"faceset/group/add", kRightManage},
      {"faceset/group/delete", kRightManage},
      {"faceset/group/getlist", kRightManage},
      {"faceset/group/getusers", kRightManage},
      {"faceset/user/get", kRightManage},
      {"faceset/user/update", kRightManage},
      {"faceset/user/delete", kRightManage},
      {"faceset/user/copy", kRightManage},
      {"faceset/face/getlist", kRightManage},
      {"faceset/face/delete", kRightManage},
  };
  const struct {
    ClientPair pair;
    unsigned rights;
  } clients[] = {{kEverything, kAllRights}, {kSearcher, kRightSearch}, {kRegistrar, kRightRegister}, {kManager, kRightManage}};
  for (const auto& client : clients) {
    const std::string token = TokenOf(client.pair);
    ASSERT_FALSE(token.empty()) << client.pair.id;
    for (const auto& endpoint : endpoints) {
      const long long code = Call(endpoint.path, token);
      if (client.rights & endpoint.right)
        EXPECT_TRUE(code != kNotAllowed && code != kTokenInvalid) << client.pair.id << " " << endpoint.path << " " << code;
      else
        EXPECT_EQ(code, kNotAllowed) << client.pair.id << " " << endpoint.path;
    }
  }
}

TEST_P(ClientAccessTest, ARefusalCarriesTheDocumentedMessage) {
  const Reply reply =
      service->NewClient().Post("/rest/2.0/face/v3/faceset/group/getlist?access_token=" + TokenOf(kSearcher), "{}");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.errorCode(), kNotAllowed);
  const Json* message = reply.Find({"error_msg"});
  ASSERT_TRUE(message && message->is_string()) << reply.body;
  EXPECT_EQ(message->get<std::string>(), "this client may not use this operation");
}

// A pair taken out of the list loses its tokens for good: put back, it gets
// new ones, but the old stay refused. The other pairs are untouched.
TEST_P(ClientAccessTest, APairTakenOutLosesItsEarlierTokensWithoutARestart) {
  const std::string managerToken = TokenOf(kManager), everythingToken = TokenOf(kEverything);
  ASSERT_EQ(Call("faceset/group/getlist", managerToken), 0);
  WriteList("# manager: removed\n" + Line(kEverything) + Line(kSearcher, "search"));
  EXPECT_TRUE(Eventually([&] { return Call("faceset/group/getlist", managerToken) == kTokenInvalid; }));
  EXPECT_EQ(service->NewClient().Get(TokenQuery(kManager)).status, 401);
  EXPECT_EQ(Call("faceset/group/getlist", everythingToken), 0);

  WriteList(Line(kEverything) + Line(kManager, "manage"));
  EXPECT_TRUE(Eventually([&] { return !TokenOf(kManager).empty(); }));
  EXPECT_EQ(Call("faceset/group/getlist", managerToken), kTokenInvalid);
  EXPECT_EQ(Call("faceset/group/getlist", TokenOf(kManager)), 0);
}

// Rights taken away hold at once for the tokens given before.
TEST_P(ClientAccessTest, RightsTakenAwayHoldForEarlierTokens) {
  const std::string token = TokenOf(kEverything);
  ASSERT_EQ(Call("faceset/group/getlist", token), 0);
  WriteList(Line(kEverything, "search"));
  EXPECT_TRUE(Eventually([&] {
    const long long code = Call("faceset/group/getlist", token);
    return code == kNotAllowed || code == kTokenInvalid;
  }));
  EXPECT_EQ(Call("faceset/group/getlist", TokenOf(kEverything)), kNotAllowed);
}

// Changes made while the service is down hold from its start: a pair taken
// out and a pair given a new secret lose the tokens they had.
TEST_P(ClientAccessTest, PairsChangedWhileTheServiceIsDownLoseTheirTokensAtItsStart) {
  const std::string managerToken = TokenOf(kManager), searcherToken = TokenOf(kSearcher);
  ASSERT_EQ(Call("faceset/group/getlist", managerToken), 0);
  ASSERT_EQ(Call("search", searcherToken), 222001);
  service.reset();
  const ClientPair newManager{kManager.id, "another-secret-of-manager-0123"};
  WriteList(Line(kEverything) + Line(newManager, "manage"));
  Start();
  EXPECT_EQ(service->NewClient().Get(TokenQuery(kSearcher)).status, 401);
  EXPECT_EQ(Call("search", searcherToken), kTokenInvalid);
  EXPECT_EQ(service->NewClient().Get(TokenQuery(kManager)).status, 401);
  EXPECT_EQ(Call("faceset/group/getlist", managerToken), kTokenInvalid);
  EXPECT_EQ(Call("faceset/group/getlist", TokenOf(newManager)), 0);
  EXPECT_EQ(Call("faceset/group/getlist", TokenOf(kEverything)), 0);
}

TEST_P(ClientAccessTest, ALineTheServiceSkipsIsNamedInItsLog) {
  WriteList(Line(kEverything) + "# a comment\nshort secret\n");
  EXPECT_TRUE(Eventually([&] { return TokenOf(kManager).empty(); }));
  bool named = false;
  for (const std::string& line : service->LogLines())
    named |= line.find("clients line 3 refused: the secret is shorter than 24 characters") != std::string::npos;
  EXPECT_TRUE(named);
}

VANTOREL_ON_EVERY_STORE(ClientAccessTest);

}  // namespace
}  // namespace vantorel::service
