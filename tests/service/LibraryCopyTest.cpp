// vantorel-service copy: a library made on SQLite, copied into PostgreSQL,
// serves the same groups, users, faces and searches there.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "service/ServiceTestSupport.h"
#include "service/TestDatabase.h"
#include "support/TestPictures.h"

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

// What a service tells of the library: groups, users with their
// information, faces with their thumbnails, and who a search finds.
std::string Described(RunningService& service, const Bytes& searched) {
  const std::string token = service.AccessToken();
  std::string described;
  const Reply groups = Call(service, token, "group/getlist", {});
  for (const JsonValue& group : groups.json->Find("result")->Find("group_id_list")->items()) {
    described += "group " + group.text() + "\n";
    const Reply users = Call(service, token, "group/getusers", {{"group_id", group.text()}});
    for (const JsonValue& user : users.json->Find("result")->Find("user_id_list")->items()) {
      const Members who{{"group_id", group.text()}, {"user_id", user.text()}};
      described += " user " + user.text() + " ";
      const Reply info = Call(service, token, "user/get", who);
      described += info.json->Find("result")->Find("user_list")->items().at(0).Find("user_info")->text() + "\n";
      const Reply faces = Call(service, token, "face/getlist", who);
      for (const JsonValue& face : faces.json->Find("result")->Find("face_list")->items())
        described += "  face " + face.Find("face_token")->text() + " " +
                     std::to_string(face.Find("thumbnail") ? face.Find("thumbnail")->text().size() : 0) + "\n";
    }
  }
  const Reply found = service.NewClient().Post(
      kSearchPath + token, JsonBody({{"image", ToBase64(searched)}, {"image_type", "BASE64"},
                                     {"group_id_list", "staff"}, {"quality_control", "LOW"}}));
  return described + "search: " +
         (found.errorCode() == 0 ? found.json->Find("result")->Find("user_list")->items().at(0).Find("user_id")->text()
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
      return service.NewClient().Post(kAddPath + token, JsonBody({{"image", ToBase64(FacePicture(person))},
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
