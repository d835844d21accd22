/*
 * Tests the token endpoint and the request log on each store, and on two services sharing one
 * PostgreSQL database. The tests cover the token reply's shape and freshness, form posts, refusals
 * with their error codes, 404 bodies, log lines without secrets, the client file each installation
 * writes, a hand-written client list, and the cap on live tokens per client. Every parameterised
 * test runs against a RunningService made in a temporary folder, after StoreTest has made its
 * database. TokenClientListTest starts its own service on the default store.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "tests/service/ServiceTestSupport.h"
#include "tests/service/TestDatabase.h"

namespace vantorel::service {
namespace {

using namespace vantorel::service::testing;

class TokenEndpointTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // GTEST_SKIP and ASSERT inside StoreTest::SetUp only return from that function, so the test
    // has to stop here itself.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(service.started()) << service.startError();
  }

  TemporaryDirectory folder;
  // The data folder sits one level down, so the test at 537 can find its clients file under
  // folder/data. It is declared after the base's database, so the URI already exists, and
  // services() is 2 for TwoOnPostgresql.
  RunningService service{folder.path() + "/data", 0, database.uri(), database.services()};
};

TEST_P(TokenEndpointTest, GivesTheKnownClientAFreshTokenWithMembersInOrder) {
  Client client = service.NewClient();
  const Reply first = client.Get(service.TokenQuery());
  ASSERT_EQ(first.status, 200);
  // The pattern pins the member order, an expires_in of 2592000 seconds (30 × 86400), and a
  // 64-hex-digit access token captured as group 1.
  const std::regex shape(
      R"re(\{"refresh_token":"[0-9a-f]+","expires_in":2592000,"scope":"[^"]+","session_key":"[0-9a-f]+",)re"
      R"re("access_token":"([0-9a-f]{64})","session_secret":"[0-9a-f]+"\})re");
  std::smatch firstMatch;
  ASSERT_TRUE(std::regex_match(first.body, firstMatch, shape)) << first.body;
  const Reply second = client.Get(service.TokenQuery());
  std::smatch secondMatch;
  ASSERT_TRUE(std::regex_match(second.body, secondMatch, shape)) << second.body;
  EXPECT_NE(firstMatch[1].str(), secondMatch[1].str());
}

TEST_P(TokenEndpointTest, AcceptsTheParametersAsAPostedForm) {
  // Keeps only the query part after '?', e.g. "grant_type=…&client_id=…&client_secret=…", and
  // posts it as a form body.
  const std::string form = service.TokenQuery().substr(service.TokenQuery().find('?') + 1);
  const Reply reply = service.NewClient().Post("/oauth/2.0/token", form, "application/x-www-form-urlencoded");
  ASSERT_EQ(reply.status, 200);
  ASSERT_TRUE(reply.json);
  EXPECT_EQ(MemberText(*reply.json, "access_token").size(), 64u);
}

TEST_P(TokenEndpointTest, RefusesUnknownClientsAndOtherGrants) {
  const ClientPair listed = service.ListedClient();
  const std::string id = listed.id, secret = listed.secret;
  // A wrong, unknown or one-character-short credential, or none at all, gives 401 invalid_client.
  // Another grant type gives 400 unsupported_grant_type, and a missing grant_type gives 400
  // invalid_request.
  const struct {
    std::string query;
    int status;
    std::string error;
  } cases[] = {
      {"grant_type=client_credentials&client_id=" + id + "&client_secret=wrong", 401, "invalid_client"},
      {"grant_type=client_credentials&client_id=someone&client_secret=" + secret, 401, "invalid_client"},
      {"grant_type=client_credentials&client_id=" + id + "&client_secret=" + secret.substr(0, secret.size() - 1), 401,
       "invalid_client"},
      {"grant_type=client_credentials", 401, "invalid_client"},
      {"grant_type=password&client_id=" + id + "&client_secret=" + secret, 400, "unsupported_grant_type"},
      {"grant_type=authorization_code&client_id=" + id + "&client_secret=" + secret, 400, "unsupported_grant_type"},
      {"client_id=" + id + "&client_secret=" + secret, 400, "invalid_request"},
  };
  Client client = service.NewClient();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const Reply reply = client.Get("/oauth/2.0/token?" + c.query);
    EXPECT_EQ(reply.status, c.status);
    ASSERT_TRUE(reply.json);
    EXPECT_EQ(MemberText(*reply.json, "error"), c.error);
    EXPECT_FALSE(MemberText(*reply.json, "error_description").empty());
    // A refused request must not leak any token.
    EXPECT_EQ(reply.body.find("access_token"), std::string::npos);
  }
}

TEST_P(TokenEndpointTest, UnknownPathsGetA404WithAJsonBody) {
  const Reply reply = service.NewClient().Get("/rest/2.0/face/v3/nothing");
  EXPECT_EQ(reply.status, 404);
  ASSERT_TRUE(reply.json);
  EXPECT_EQ(MemberText(*reply.json, "error"), "not_found");
}

TEST_P(TokenEndpointTest, LogsEachRequestWithoutTokensOrSecrets) {
  const std::string token = service.AccessToken();
  ASSERT_FALSE(token.empty());
  service.NewClient().Post(kSearchPath + token, "{}");
  service.NewClient().Get("/oauth/2.0/token?grant_type=client_credentials&client_id=x&client_secret=y");
  // The lines are expected in request order: the token request AccessToken made, then the search,
  // whose empty body gives 222001, then the refused token request.
  const auto lines = service.LogLines(3);
  ASSERT_EQ(lines.size(), 3u);
  const std::regex shape(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ (GET|POST) /\S+ \d{3} error_code=\S+ \d+ms)");
  for (const std::string& line : lines) {
    EXPECT_TRUE(std::regex_match(line, shape)) << line;
    EXPECT_EQ(line.find(token), std::string::npos) << line;
    EXPECT_EQ(line.find(service.ListedClient().secret), std::string::npos) << line;
    // No '?' means query strings, which carry tokens and secrets, are left out of the log.
    EXPECT_EQ(line.find('?'), std::string::npos) << line;
  }
  EXPECT_NE(lines[0].find("GET /oauth/2.0/token 200 error_code=0 "), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("POST /rest/2.0/face/v3/search 200 error_code=222001 "), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("GET /oauth/2.0/token 401 error_code=invalid_client "), std::string::npos) << lines[2];
}

// Empty when the reply carries no JSON, so a failed request shows up at the ASSERT_FALSE checks
// below.
std::string TokenFrom(const Reply& reply) {
  return reply.json ? MemberText(*reply.json, "access_token") : "";
}

TEST_P(TokenEndpointTest, EachInstallationMakesItsOwnPrivateClient) {
  const ClientPair made = service.ListedClient();
  EXPECT_EQ(made.id.size(), 24u);
  EXPECT_EQ(made.secret.size(), 48u);
  struct stat info{};
  ASSERT_EQ(::stat((folder.path() + "/data/clients").c_str(), &info), 0);
  // The clients file must be readable and writable by its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Another installation has another pair, which this one refuses.
  TemporaryDirectory other;
  RunningService second(other.path());
  ASSERT_TRUE(second.started()) << second.startError();
  EXPECT_NE(second.ListedClient().id, made.id);
  EXPECT_EQ(service.NewClient().Get(TokenQuery(second.ListedClient())).status, 401);
}

// A list written by hand: every usable pair is taken, and nothing else: not
// a comment, not a pair with a short secret, not the pair older builds had
// compiled in.
TEST(TokenClientListTest, EveryUsablePairAndOnlyThoseGetTokens) {
  TemporaryDirectory folder;
  // Comment and blank lines are skipped, surrounding spaces are tolerated, and a third field is
  // allowed. A 23-character secret and a four-field line are refused.
  std::ofstream(folder.path() + "/clients") << "# front desk: removed, do not use\n"
                                               "front_desk s3cret-one-of-24-characters\n\n"
                                               "  gate   s3cret-two-of-24-characters  search  \n"
                                               "short s3cret-of-23-characters\n"
                                               "four s3cret-of-a-four-field-line search extra\n";
  RunningService service(folder.path());
  ASSERT_TRUE(service.started()) << service.startError();
  Client client = service.NewClient();
  const struct {
    ClientPair pair;
    int status;
  } cases[] = {
      {{"front_desk", "s3cret-one-of-24-characters"}, 200},
      {{"gate", "s3cret-two-of-24-characters"}, 200},
      {{"gate", "s3cret-one-of-24-characters"}, 401},
      {{"#", "front"}, 401},
      {{"short", "s3cret-of-23-characters"}, 401},
      {{"four", "s3cret-of-a-four-field-line"}, 401},
      {{"Tq7mKd2RvB9zLw4NcF6pHs3J", "Jr5tGv8XbQ2nHe6wYk3MzP9cSd4LfA7u"}, 401},
  };
  for (const auto& c : cases) EXPECT_EQ(client.Get(TokenQuery(c.pair)).status, c.status) << c.pair.id;
}

TEST_P(TokenEndpointTest, AClientKeepsAtMostAHundredLiveTokens) {
  Client client = service.NewClient();
  const std::string first = TokenFrom(client.Get(service.TokenQuery()));
  std::string last;
  // The client is issued kMaxLiveTokensPerClient + 1 tokens in all. The oldest must be gone from
  // the service's token store and the newest still valid.
  for (int i = 0; i < kMaxLiveTokensPerClient; ++i) last = TokenFrom(client.Get(service.TokenQuery()));
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(service.service().tokens().Check(first, service.Now()).state, TokenState::Unknown);
  EXPECT_EQ(service.service().tokens().Check(last, service.Now()).state, TokenState::Valid);
}

// Runs each TEST_P on Sqlite, Postgresql and TwoOnPostgresql, with instances named by
// StoreKindName.
VANTOREL_ON_EVERY_STORE_AND_TWO_SERVICES(TokenEndpointTest);

}  // namespace
}  // namespace vantorel::service
