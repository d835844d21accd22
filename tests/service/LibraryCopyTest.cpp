// vantorel-service copy: a library made on SQLite, copied into PostgreSQL,
// serves the same groups, users, faces and searches there; rows the
// endpoints would not have stored stay behind, and the source file is only
// read.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

#include "base/Base64.h"
#include "base/FileReading.h"
#include "service/program/LibraryCheck.h"
#include "service/security/Crypto.h"
#include "service/store/sqlite/Database.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/service/TestDatabase.h"
#include "tests/support/TestPictures.h"

namespace vantorel::service {
namespace {

using namespace vantorel::service::testing;
using namespace vantorel::test;
using Members = std::vector<std::pair<std::string, std::string>>;

// Status stays -1 when the pipes cannot be made or the child did not exit normally.
struct Outcome {
  int status = -1;
  std::string output;
  std::string errors;
};

// This reads until end of file or an error, then closes the descriptor, which the caller must not
// use again.
std::string ReadAll(int fd) {
  std::string all;
  char buffer[512];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return all;
}

// The service binary run with `arguments`, no shell between: its exit
// status, standard output and standard error (a few lines at most).
Outcome RunService(std::vector<std::string> arguments) {
  // If either pipe fails, the default Outcome with status -1 is returned.
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t pid = ::fork();
  // In the child, both write ends become standard output and error, and the read ends are closed;
  // _exit(127) ends it if execv fails, so no test code runs in the child.
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::close(out[0]);
    ::close(err[0]);
    // execv needs non-const char pointers, so the binary path is copied into a string and the
    // arguments are taken by value; the null pointer ends argv.
    std::string binary = VANTOREL_SERVICE_BINARY;
    std::vector<char*> argv{binary.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  // The parent has closed its write ends, so each read sees end of file once the child exits.
  // Reading standard output to its end before standard error relies on standard error being small
  // enough to wait in its pipe.
  Outcome outcome;
  outcome.output = ReadAll(out[0]);
  outcome.errors = ReadAll(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives -1.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// This posts the members as a JSON body to the faceset endpoint, with the token in the query.
Reply Call(RunningService& service, const std::string& token, const std::string& endpoint, const Members& members) {
  return service.NewClient().Post("/rest/2.0/face/v3/faceset/" + endpoint + "?access_token=" + token,
                                  JsonBody(members));
}

// The array member `name` of a reply's "result"; empty when there is none.
Json::array_t Items(const Reply& reply, std::string_view name) {
  // A missing member or one that is not an array gives an empty list.
  const Json* items = reply.Find({"result", name});
  return items && items->is_array() ? items->get<Json::array_t>() : Json::array_t{};
}

// What a service tells of the library: groups, users with their
// information, faces with their thumbnails, and who a search finds.
std::string Described(RunningService& service, const Bytes& searched) {
  // Groups, users and faces are listed in the order the service returns them, and face tokens and
  // thumbnail sizes are included, so two services agree only when the copy keeps tokens and
  // thumbnails.
  const std::string token = service.AccessToken();
  std::string described;
  const Reply groups = Call(service, token, "group/getlist", {});
  for (const Json& group : Items(groups, "group_id_list")) {
    const std::string groupId = group.get<std::string>();
    described += "group " + groupId + "\n";
    for (const Json& user : Items(Call(service, token, "group/getusers", {{"group_id", groupId}}), "user_id_list")) {
      const Members who{{"group_id", groupId}, {"user_id", user.get<std::string>()}};
      described += " user " + user.get<std::string>() + " ";
      // at(0) throws when user/get lists nobody, which fails the test.
      described += MemberText(Items(Call(service, token, "user/get", who), "user_list").at(0), "user_info") + "\n";
      for (const Json& face : Items(Call(service, token, "face/getlist", who), "face_list"))
        described += "  face " + MemberText(face, "face_token") + " " +
                     std::to_string(MemberText(face, "thumbnail").size()) + "\n";
    }
  }
  // The search over staff ends the description with the first user found, or with the error code.
  const Reply found = service.NewClient().Post(
      kSearchPath + token, JsonBody({{"image", EncodeBase64(searched)}, {"image_type", "BASE64"},
                                     {"group_id_list", "staff"}, {"quality_control", "LOW"}}));
  return described + "search: " +
         (found.errorCode() == 0 ? MemberText(Items(found, "user_list").at(0), "user_id")
                                 : "error " + std::to_string(found.errorCode()));
}

// A library is built through the endpoints on SQLite, copied by the service binary, and then
// served from PostgreSQL; both descriptions must match.
TEST(LibraryCopyTest, ACopiedLibraryServesTheSameOnPostgresql) {
  TestDatabase database(StoreKind::Postgresql);
  if (database.unavailable()) GTEST_SKIP() << "no PostgreSQL server named: the PG* variables are unset";
  ASSERT_EQ(database.error(), "");
  TemporaryDirectory sqliteFolder, pgFolder;
  std::string before;
  {
    // The service lives only in this block, so it has stopped before the copy reads its file.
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

  // A fresh folder means everything this service serves comes from the copied database.
  RunningService onPostgresql(pgFolder.path(), 0, database.uri());
  ASSERT_TRUE(onPostgresql.started()) << onPostgresql.startError();
  EXPECT_EQ(Described(onPostgresql, FacePicture(3)), before);
  // Bob was added with picture 3, so the search for it must find him.
  EXPECT_NE(before.find("search: bob"), std::string::npos) << before;

  // Copied once: a database with a library is not filled twice.
  EXPECT_EQ(RunService({"copy", "--from", "sqlite:" + sqliteFolder.path() + "/faces.db", "--to", database.uri()}).status, 1);
  // A source file that does not exist also exits with status 1.
  EXPECT_EQ(RunService({"copy", "--from", "sqlite:" + pgFolder.path() + "/missing.db", "--to", database.uri()}).status, 1);
}

// Every file of `folder` with the SHA-256 of its bytes.
std::map<std::string, std::string> FolderDigests(const std::string& folder) {
  // The map is ordered by file name; a file that cannot be read is hashed as empty.
  std::map<std::string, std::string> digests;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    digests[entry.path().filename().string()] = Sha256Hex(ReadWholeFile(entry.path()).value_or(""));
  return digests;
}

// The floats are taken as raw bytes in host order: 128 floats give 512 bytes, and 25 give 100.
std::string DescriptorOf(std::size_t floats, float value) {
  const std::vector<float> values(floats, value);
  return std::string(reinterpret_cast<const char*>(values.data()), floats * sizeof(float));
}

// A library written straight into its file, as a crafted one would be: one
// group, user and face the endpoints would store, and rows they refuse.
class CraftedLibrary {
 public:
  explicit CraftedLibrary(const std::string& path) {
    std::string error;
    db_ = Database::Open(path, error);
    EXPECT_TRUE(db_) << error;
  }

  std::int64_t Group(const std::string& name) {
    // The creation time is a fixed number of seconds, so rows do not depend on the clock.
    Run(db_->Prepare("INSERT INTO groups(name, created) VALUES(?, 1700000000)").Bind(1, name));
    return db_->LastInsertId();
  }
  std::int64_t User(std::int64_t group, const std::string& name, const std::string& info) {
    Run(db_->Prepare("INSERT INTO users(group_id, name, info) VALUES(?, ?, ?)").Bind(1, group).Bind(2, name).Bind(3, info));
    return db_->LastInsertId();
  }
  // The face row comes first, and LastInsertId is read before the descriptor insert, which links
  // the descriptor to that face; the dimensions are bytes over four.
  void Face(std::int64_t user, const std::string& token, const std::string& descriptor, std::size_t thumbnailBytes = 600) {
    const std::string thumbnail(thumbnailBytes, 'j');
    Run(db_->Prepare("INSERT INTO faces(user_id, face_token, left, top, width, height, rotation, created, thumbnail) "
                     "VALUES(?, ?, 1, 2, 30, 40, 0, 1700000000, ?)")
            .Bind(1, user)
            .Bind(2, token)
            .BindBlob(3, thumbnail.data(), thumbnail.size()));
    Run(db_->Prepare("INSERT INTO descriptors(face_id, dimensions, vector) VALUES(?, ?, ?)")
            .Bind(1, db_->LastInsertId())
            .Bind(2, static_cast<std::int64_t>(descriptor.size() / sizeof(float)))
            .BindBlob(3, descriptor.data(), descriptor.size()));
  }

 private:
  // Each crafted row must be written, or the counts checked later would be off.
  static void Run(Statement& statement) { EXPECT_TRUE(statement.Run()); }
  std::unique_ptr<Database> db_;
};

// Of the crafted rows, the staff group, alice with good0, and mallory are kept; the group
// "bad\nname", its user bob and face good1, the users verbose and escapes, and mallory's four
// faces are refused. That gives 1 and 1 groups, 2 and 3 users, 1 and 5 faces.
TEST(LibraryCopyTest, AHostileLibraryIsCopiedWithoutItsBadRowsAndLeftUnchangedOnPostgresql) {
  TestDatabase database(StoreKind::Postgresql);
  if (database.unavailable()) GTEST_SKIP() << "no PostgreSQL server named: the PG* variables are unset";
  ASSERT_EQ(database.error(), "");
  TemporaryDirectory folder;
  const std::string path = folder.path() + "/faces.db";
  {
    CraftedLibrary library(path);
    const auto staff = library.Group("staff");
    // Alice's information holds a tab, CR and LF and is still copied, while the escape byte in the
    // information of escapes is refused as a control character.
    library.Face(library.User(staff, "alice", "前台\t张三\r\n"), "good0", DescriptorOf(128, 0.25f));
    const auto broken = library.Group("bad\nname");  // listed, then undeletable through the API
    library.Face(library.User(broken, "bob", ""), "good1", DescriptorOf(128, 0.5f));
    library.User(staff, "verbose", std::string(5000, 'i'));
    library.User(staff, "escapes", "\x1b[2J");
    const auto mallory = library.User(staff, "mallory", "");
    library.Face(mallory, "short", DescriptorOf(25, 0.5f));  // 100 bytes
    library.Face(mallory, "nan", DescriptorOf(128, std::numeric_limits<float>::quiet_NaN()));
    // Twice the largest thumbnail is reported below as 2097152 bytes.
    library.Face(mallory, "huge", DescriptorOf(128, 0.75f), 2 * kMaxThumbnailBytes);
    library.Face(mallory, "bad token!", DescriptorOf(128, 0.75f));
  }
  const auto before = FolderDigests(folder.path());
  ASSERT_EQ(before.size(), 1u);  // the file alone: closing it emptied its log

  const Outcome copied = RunService({"copy", "--from", "sqlite:" + path, "--to", database.uri()});
  EXPECT_EQ(copied.status, 0) << copied.errors;
  EXPECT_EQ(copied.output,
            "copied 1 groups, 2 users, 1 faces, 1 descriptors, 1 thumbnails\n"
            "refused 1 groups, 3 users, 5 faces\n");
  // The errors name each reason, with the newline in the group name written as \x0a.
  for (const char* reason : {"group \"bad\\x0aname\"", "its group was refused", "user_info of 5000 bytes",
                             "user_info holds control characters", "descriptor of 100 bytes, not 512",
                             "no finite numbers", "thumbnail of 2097152 bytes", "face \"bad token!\""})
    EXPECT_NE(copied.errors.find(reason), std::string::npos) << reason << " in\n" << copied.errors;
  // The source folder must keep the same single file with the same bytes after the copy.
  EXPECT_EQ(FolderDigests(folder.path()), before);

  TemporaryDirectory pgFolder;
  RunningService onPostgresql(pgFolder.path(), 0, database.uri());
  ASSERT_TRUE(onPostgresql.started()) << onPostgresql.startError();
  const std::string token = onPostgresql.AccessToken();
  // Mallory is copied although every one of her faces was refused.
  EXPECT_EQ(Items(Call(onPostgresql, token, "group/getlist", {}), "group_id_list"), Json::array_t{"staff"});
  EXPECT_EQ(Items(Call(onPostgresql, token, "group/getusers", {{"group_id", "staff"}}), "user_id_list"),
            (Json::array_t{"alice", "mallory"}));
}

// What the copy must not touch: a SQLite file that is no library, in the
// write-ahead mode a library uses, refused with its bytes as they were.
TEST(LibraryCopyTest, AnUnrelatedSqliteFileIsRefusedAndLeftUnchanged) {
  TemporaryDirectory folder;
  const std::string path = folder.path() + "/notes.db";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  // The file is put in write-ahead mode and given a user_version of 7, with a table no library
  // has.
  EXPECT_EQ(sqlite3_exec(raw,
                         "PRAGMA journal_mode=WAL; CREATE TABLE notes(body TEXT); "
                         "INSERT INTO notes VALUES('call the bank'); PRAGMA user_version=7;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  const auto before = FolderDigests(folder.path());
  ASSERT_EQ(before.size(), 1u);

  // The database is never reached: the source is refused first.
  const Outcome copied = RunService({"copy", "--from", "sqlite:" + path, "--to", "postgresql://127.0.0.1:1/none"});
  // The PostgreSQL address is never contacted; the refusal comes from checking the source.
  EXPECT_EQ(copied.status, 1);
  EXPECT_NE(copied.errors.find("is no face library of this version"), std::string::npos) << copied.errors;
  // The same digests over the same single file mean the copy neither changed the file nor left log
  // files beside it.
  EXPECT_EQ(FolderDigests(folder.path()), before);
}

}  // namespace
}  // namespace vantorel::service
