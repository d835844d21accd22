// vantorel-service copy: a library made on SQLite, copied into PostgreSQL,
// serves the same groups, users, faces and searches there.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/service/ServiceTestSupport.h"
#include "base/Base64.h"
#include "tests/service/TestDatabase.h"
#include "tests/support/TestPictures.h"

namespace vantorel::service {
namespace {

using namespace vantorel::service::testing;
using namespace vantorel::test;
using Members = std::vector<std::pair<std::string, std::string>>;

struct Outcome {
  int status = -1;
  std::string output;
};

// The service binary run with `arguments`, no shell between: its exit status and standard output.
Outcome RunService(std::vector<std::string> arguments) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    std::string binary = VANTOREL_SERVICE_BINARY;
    std::vector<char*> argv{binary.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  Outcome outcome;
  char buffer[512];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) outcome.output.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

Reply Call(RunningService& service, const std::string& token, const std::string& endpoint, const Members& members) {
  return service.NewClient().Post("/rest/2.0/face/v3/faceset/" + endpoint + "?access_token=" + token,
                                  JsonBody(members));
}

// The array member `name` of a reply's "result"; empty when there is none.
Json::array_t Items(const Reply& reply, std::string_view name) {
  const Json* items = reply.Find({"result", name});
  return items && items->is_array() ? items->get<Json::array_t>() : Json::array_t{};
}

// What a service tells of the library: groups, users with their
// information, faces with their thumbnails, and who a search finds.
std::string Described(RunningService& service, const Bytes& searched) {
  const std::string token = service.AccessToken();
  std::string described;
  const Reply groups = Call(service, token, "group/getlist", {});
  for (const Json& group : Items(groups, "group_id_list")) {
    const std::string groupId = group.get<std::string>();
    described += "group " + groupId + "\n";
    for (const Json& user : Items(Call(service, token, "group/getusers", {{"group_id", groupId}}), "user_id_list")) {
      const Members who{{"group_id", groupId}, {"user_id", user.get<std::string>()}};
      described += " user " + user.get<std::string>() + " ";
      described += MemberText(Items(Call(service, token, "user/get", who), "user_list").at(0), "user_info") + "\n";
      for (const Json& face : Items(Call(service, token, "face/getlist", who), "face_list"))
        described += "  face " + MemberText(face, "face_token") + " " +
                     std::to_string(MemberText(face, "thumbnail").size()) + "\n";
    }
  }
  const Reply found = service.NewClient().Post(
      kSearchPath + token, JsonBody({{"image", EncodeBase64(searched)}, {"image_type", "BASE64"},
                                     {"group_id_list", "staff"}, {"quality_control", "LOW"}}));
  return described + "search: " +
         (found.errorCode() == 0 ? MemberText(Items(found, "user_list").at(0), "user_id")
                                 : "error " + std::to_string(found.errorCode()));
}

TEST(LibraryCopyTest, ACopiedLibraryServesTheSameOnPostgresql) {
  TestDatabase database(StoreKind::Postgresql);
  if (database.unavailable()) GTEST_SKIP() << "no PostgreSQL server named: the PG* variables are unset";
  ASSERT_EQ(database.error(), "");
  TemporaryDirectory sqliteFolder, pgFolder;
  std::string before;
  {
    RunningService service(sqliteFolder.path());
    ASSERT_TRUE(service.started()) << service.startError();
    const std::string token = service.AccessToken();
    const auto add = [&](int person, const std::string& group, const std::string& user) {
      return service.NewClient().Post(kAddPath + token, JsonBody({{"image", EncodeBase64(FacePicture(person))},
                                                                   {"image_type", "BASE64"},
                                                                   {"group_id", group},
                                                                   {"user_id", user},
                                                                   {"user_info", "info of " + user},
                                                                   {"quality_control", "LOW"}}));
    };
    ASSERT_EQ(add(0, "staff", "alice").errorCode(), 0);
    ASSERT_EQ(add(1, "staff", "alice").errorCode(), 0);
    ASSERT_EQ(add(3, "staff", "bob").errorCode(), 0);
    ASSERT_EQ(add(5, "visitors", "carol").errorCode(), 0);
    ASSERT_EQ(Call(service, token, "group/add", {{"group_id", "empty"}}).errorCode(), 0);
    // A user whose only face was deleted stays, without faces.
    const Reply dan = add(6, "visitors", "dan");
    ASSERT_EQ(Call(service, token, "face/delete",
                   {{"group_id", "visitors"}, {"user_id", "dan"}, {"face_token", dan.resultText("face_token")}})
                  .errorCode(),
              0);
    before = Described(service, FacePicture(3));
  }

  const Outcome copied = RunService({"copy", "--from", "sqlite:" + sqliteFolder.path() + "/faces.db", "--to", database.uri()});
  ASSERT_EQ(copied.status, 0);
  EXPECT_EQ(copied.output, "copied 3 groups, 4 users, 4 faces, 4 descriptors, 4 thumbnails\n");

  RunningService onPostgresql(pgFolder.path(), 0, database.uri());
  ASSERT_TRUE(onPostgresql.started()) << onPostgresql.startError();
  EXPECT_EQ(Described(onPostgresql, FacePicture(3)), before);
  EXPECT_NE(before.find("search: bob"), std::string::npos) << before;

  // Copied once: a database with a library is not filled twice.
  EXPECT_EQ(RunService({"copy", "--from", "sqlite:" + sqliteFolder.path() + "/faces.db", "--to", database.uri()}).status, 1);
  EXPECT_EQ(RunService({"copy", "--from", "sqlite:" + pgFolder.path() + "/missing.db", "--to", database.uri()}).status, 1);
}

}  // namespace
}  // namespace vantorel::service
