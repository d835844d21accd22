// The face-library endpoints on the real service: groups, users and faces
// listed, changed, copied and deleted, and deletions that leave nothing
// behind in the search or in the data folder's files.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "base/FileReading.h"
#include "base/PictureDecoder.h"
#include "base/Base64.h"
#include "service/store/sqlite/Database.h"
#include "service/library/FaceLibrary.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/service/TestDatabase.h"
#include "tests/support/TestPictures.h"

namespace vantorel::service {
namespace {

using namespace vantorel::service::testing;
using namespace vantorel::test;
using Members = std::vector<std::pair<std::string, std::string>>;

// Call appends the endpoint and the token to this prefix, so "group/add" becomes
// "/rest/2.0/face/v3/faceset/group/add?access_token=<token>".
constexpr const char* kFaceset = "/rest/2.0/face/v3/faceset/";

// A descriptor no recognizer would make, easy to find in a file's bytes.
Descriptor MarkedDescriptor(float mark) {
  // Fills 128 floats rising from mark in steps of 1/1024, so mark 7 gives 7, 7.0009765625, up to
  // 7.1240234375. Marks 7 and 9 therefore give value ranges that do not overlap.
  Descriptor descriptor(128);
  for (std::size_t i = 0; i < descriptor.size(); ++i) descriptor[i] = mark + static_cast<float>(i) / 1024;
  return descriptor;
}

// Collects result.<list> in the reply's order. A non-string item becomes "?" so that it fails a
// comparison instead of vanishing, and a missing or non-array list gives an empty vector.
std::vector<std::string> Texts(const Reply& reply, std::string_view list) {
  std::vector<std::string> texts;
  const Json* items = reply.Find({"result", list});
  if (items && items->is_array())
    for (const Json& item : *items) texts.push_back(item.is_string() ? item.get<std::string>() : "?");
  return texts;
}

class LibraryEndpointsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // A skipped store or a failed base set-up returns before the service assertions, so a skipped
    // store is not also reported as failing here.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(service.started()) << service.startError();
    // Every Call, Add and Found sends this token, so the test requires one before any request is
    // made.
    token = service.AccessToken();
    ASSERT_FALSE(token.empty());
  }

  // Returns the reply whatever its code, leaving each test to assert the code it expects.
  Reply Call(const std::string& endpoint, const Members& members) {
    return client.Post(kFaceset + endpoint + "?access_token=" + token, JsonBody(members));
  }

  // Sends the picture as BASE64 with quality control LOW. user_info defaults to an empty string,
  // so a face can be added without any information.
  Reply Add(const Bytes& picture, const std::string& group, const std::string& user, const std::string& info = "") {
    return client.Post(kAddPath + token, JsonBody({{"image", EncodeBase64(picture)},
                                                   {"image_type", "BASE64"},
                                                   {"group_id", group},
                                                   {"user_id", user},
                                                   {"user_info", info},
                                                   {"quality_control", "LOW"}}));
  }

  // The best user a search of `groups` finds for `picture` with a score of
  // 80 or more; empty when none.
  std::string Found(const Bytes& picture, const std::string& groups) {
    const Reply reply = client.Post(kSearchPath + token, JsonBody({{"image", EncodeBase64(picture)},
                                                                   {"image_type", "BASE64"},
                                                                   {"group_id_list", groups},
                                                                   {"quality_control", "LOW"}}));
    // The search covers only the groups named here, which lets a test check one group while
    // another still holds the same face.
    return BestUser(reply);
  }

  // Stores a face straight into the database, as an older service would have.
  void Plant(const std::string& group, const std::string& user, const Descriptor& descriptor) {
    // Each planted face gets its own token, "token1", "token2" and so on, from the incremented
    // counter. Planted faces go through the library directly and not through HTTP.
    const NewFace face{group, user, "planted", "token" + std::to_string(++planted), descriptor, {}, service.Now(), {}};
    ASSERT_EQ(service.service().library().Add(face, [](const Descriptor&) { return false; }), AddOutcome::Added);
  }

  // Every file of the data folder, whole, back to back.
  std::string DataFolderBytes() const {
    std::string all;
    // directory_iterator does not recurse and has no defined order, so only the folder's own files
    // are read. A file that cannot be read adds nothing.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      all += ReadWholeFile(entry.path()).value_or("");
    }
    return all;
  }

  // Members are built in declaration order: the folder exists before the service is given its
  // path, and the service exists before client is made from it.
  TemporaryDirectory folder;
  RunningService service{folder.path(), 0, database.uri(), database.services()};
  Client client = service.NewClient();
  std::string token;
  // Counts planted faces within one test, so their face tokens never repeat.
  int planted = 0;
};

TEST_P(LibraryEndpointsTest, GroupsAreAddedListedByPagesAndDeleted) {
  for (const char* group : {"g1", "g2", "g3"}) ASSERT_EQ(Call("group/add", {{"group_id", group}}).errorCode(), 0);
  // Adding an existing group again gives 223101 and leaves one g2, as the three-item listing below
  // shows.
  EXPECT_EQ(Call("group/add", {{"group_id", "g2"}}).errorCode(), 223101);
  EXPECT_EQ(Texts(Call("group/getlist", {}), "group_id_list"), (std::vector<std::string>{"g1", "g2", "g3"}));
  // start is a zero-based offset: start 1 with length 1 skips g1 and returns only g2.
  EXPECT_EQ(Texts(Call("group/getlist", {{"start", "1"}, {"length", "1"}}), "group_id_list"),
            std::vector<std::string>{"g2"});
  const Reply deleted = Call("group/delete", {{"group_id", "g2"}});
  EXPECT_EQ(deleted.errorCode(), 0) << deleted.body;
  // A successful delete carries a result member that is JSON null, not an absent one.
  EXPECT_TRUE(deleted.Find({"result"}) && deleted.Find({"result"})->is_null());
  EXPECT_EQ(Call("group/delete", {{"group_id", "g2"}}).errorCode(), 223102);
  EXPECT_EQ(Texts(Call("group/getlist", {}), "group_id_list"), (std::vector<std::string>{"g1", "g3"}));
}

TEST_P(LibraryEndpointsTest, RequestsThatCannotBeMetAreRefusedWithTheirCode) {
  // Planting g/u means each case below has the group and the user in place, so only the one thing
  // the case names is missing.
  Plant("g", "u", MarkedDescriptor(1));
  struct Case {
    const char* what;
    std::string endpoint;
    Members members;
    long long code;
  };
  const Case cases[] = {
      {"missing group id", "group/add", {}, 222001},
      {"group id with a space", "group/add", {{"group_id", "a b"}}, 222002},
      {"page too long", "group/getlist", {{"length", "1001"}}, 222002},
      {"negative start", "group/getusers", {{"group_id", "g"}, {"start", "-1"}}, 222002},
      {"users of a missing group", "group/getusers", {{"group_id", "nobody"}}, 223102},
      {"missing user", "user/get", {{"group_id", "g"}, {"user_id", "nobody"}}, 223103},
      {"update without information", "user/update", {{"group_id", "g"}, {"user_id", "u"}}, 222001},
      {"update of a missing user", "user/update", {{"group_id", "g"}, {"user_id", "x"}, {"user_info", "i"}}, 223103},
      {"copy into the same group", "user/copy", {{"user_id", "u"}, {"src_group_id", "g"}, {"dst_group_id", "g"}}, 222002},
      {"copy into a missing group", "user/copy", {{"user_id", "u"}, {"src_group_id", "g"}, {"dst_group_id", "h"}}, 223102},
      {"missing face", "face/delete", {{"group_id", "g"}, {"user_id", "u"}, {"face_token", "nope"}}, 223106},
      {"faces of a missing user", "face/getlist", {{"group_id", "g"}, {"user_id", "x"}}, 223103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reply reply = Call(c.endpoint, c.members);
    // Refusals still come with HTTP status 200; the reason is only in the body's error code.
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.errorCode(), c.code) << reply.body;
  }
  // The token is replaced only after the cases, so every case above ran with a valid token.
  token = "not-a-token";
  EXPECT_EQ(Call("group/getlist", {}).errorCode(), 110);
}

TEST_P(LibraryEndpointsTest, UsersAreListedReadAndTheirInformationChangedAlone) {
  // The first letter's character value is the mark, so ann, bob and cid each get their own
  // descriptor.
  for (const char* user : {"ann", "bob", "cid"}) Plant("staff", user, MarkedDescriptor(user[0]));
  EXPECT_EQ(Texts(Call("group/getusers", {{"group_id", "staff"}}), "user_id_list"),
            (std::vector<std::string>{"ann", "bob", "cid"}));
  // A start of 2 without a length returns everything from the third user on, here only cid.
  EXPECT_EQ(Texts(Call("group/getusers", {{"group_id", "staff"}, {"start", "2"}}), "user_id_list"),
            std::vector<std::string>{"cid"});

  const Bytes face = FacePicture(3);
  ASSERT_EQ(Add(face, "staff", "dee", "前台 张三").errorCode(), 0);
  // The new information holds CR LF and non-ASCII text, so user/get below must return it byte for
  // byte.
  const Reply updated = Call("user/update", {{"group_id", "staff"}, {"user_id", "dee"}, {"user_info", "经理\r\n李四"}});
  ASSERT_EQ(updated.errorCode(), 0) << updated.body;
  const Reply user = Call("user/get", {{"group_id", "staff"}, {"user_id", "dee"}});
  ASSERT_EQ(user.errorCode(), 0) << user.body;
  const Json& entry = user.json.value().at("result").at("user_list").at(0);
  EXPECT_EQ(MemberText(entry, "group_id"), "staff");
  EXPECT_EQ(MemberText(entry, "user_info"), "经理\r\n李四");
  // The faces stay: the user is still found.
  EXPECT_EQ(Found(face, "staff"), "dee");
}

// Both stores see the same requests: information with a NUL never reaches
// them, ids must be text, and an empty user_info clears the information.
TEST_P(LibraryEndpointsTest, ControlCharactersAndNumberIdsAreRefusedAndEmptyInformationClears) {
  ASSERT_EQ(Add(FacePicture(3), "staff", "dee", "前台").errorCode(), 0);
  const auto post = [&](const std::string& endpoint, const std::string& body) {
    return client.Post(kFaceset + endpoint + "?access_token=" + token, body);
  };
  const struct {
    const char* what;
    std::string endpoint;
    std::string body;
    long long code;
  } cases[] = {
      {"update with a NUL", "user/update", R"({"group_id":"staff","user_id":"dee","user_info":"a\u0000b"})", 222002},
      {"update with ESC", "user/update", R"({"group_id":"staff","user_id":"dee","user_info":"\u001b[2J"})", 222002},
      {"group id as a number", "group/add", R"({"group_id":7})", 222002},
      {"user id as a number", "user/get", R"({"group_id":"staff","user_id":12})", 222002},
      {"group id null", "group/add", R"({"group_id":null})", 222001},
      {"update clearing the information", "user/update", R"({"group_id":"staff","user_id":"dee","user_info":""})", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Reply reply = post(c.endpoint, c.body);
    EXPECT_EQ(reply.errorCode(), c.code) << reply.body;
  }
  const Reply added = client.Post(kAddPath + token, R"({"image":")" + EncodeBase64(FacePicture(4)) +
                                                        R"(","image_type":"BASE64","group_id":"staff","user_id":"eve",)"
                                                        R"("user_info":"x\u0000y","quality_control":"LOW"})");
  // The add with a NUL is refused outright; user/get of eve below shows that no user was created
  // by it.
  EXPECT_EQ(added.errorCode(), 222002) << added.body;
  const Reply user = Call("user/get", {{"group_id", "staff"}, {"user_id", "dee"}});
  ASSERT_EQ(user.errorCode(), 0) << user.body;
  EXPECT_EQ(MemberText(user.json.value().at("result").at("user_list").at(0), "user_info"), "");
  EXPECT_EQ(Call("user/get", {{"group_id", "staff"}, {"user_id", "eve"}}).errorCode(), 223103);
}

TEST_P(LibraryEndpointsTest, FacesAreListedWithThumbnailsOfTheFaceAndOlderOnesWithout) {
  // The planted face goes in first, so it is listed first and the HTTP-added face second.
  Plant("g", "u", MarkedDescriptor(2));
  const Reply added = Add(FacePicture(0), "g", "u");
  ASSERT_EQ(added.errorCode(), 0) << added.body;
  const Reply listed = Call("face/getlist", {{"group_id", "g"}, {"user_id", "u"}});
  ASSERT_EQ(listed.errorCode(), 0) << listed.body;
  const Json* faces = listed.Find({"result", "face_list"});
  ASSERT_TRUE(faces && faces->is_array());
  ASSERT_EQ(faces->size(), 2u);
  // A face stored without a thumbnail still has the member, as an empty string.
  EXPECT_EQ((*faces)[0].at("thumbnail"), "");  // stored before thumbnails were kept
  EXPECT_EQ(MemberText((*faces)[1], "face_token"), added.resultText("face_token"));
  const std::string ctime = MemberText((*faces)[1], "ctime");
  // The length of 19 and the leading "20" check the text's shape, not any particular time.
  EXPECT_EQ(ctime.size(), 19u) << ctime;  // YYYY-MM-DD HH:MM:SS
  EXPECT_EQ(ctime.substr(0, 2), "20");
  // A strict base64 decode followed by a picture decode shows the thumbnail is a real 150 by 150
  // picture and not just any text.
  const auto thumbnail = DecodeBase64Strict(MemberText((*faces)[1], "thumbnail"));
  ASSERT_TRUE(thumbnail);
  const auto picture = DecodePicture(*thumbnail);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 150);
  EXPECT_EQ(picture->height, 150);
}

TEST_P(LibraryEndpointsTest, ACopiedUserIsFoundInBothGroupsWithItsInformation) {
  const Bytes face = FacePicture(4);
  // Adding to "src" needs no group/add beforehand, whereas "dst" must exist because copying into a
  // missing group is refused.
  ASSERT_EQ(Add(face, "src", "eve", "访客").errorCode(), 0);
  ASSERT_EQ(Call("group/add", {{"group_id", "dst"}}).errorCode(), 0);
  const Members copy = {{"user_id", "eve"}, {"src_group_id", "src"}, {"dst_group_id", "dst"}};
  ASSERT_EQ(Call("user/copy", copy).errorCode(), 0);
  // Copying again adds no second copy of the face.
  ASSERT_EQ(Call("user/copy", copy).errorCode(), 0);
  EXPECT_EQ(Found(face, "dst"), "eve");
  EXPECT_EQ(Found(face, "src"), "eve");
  const Reply copied = Call("user/get", {{"group_id", "dst"}, {"user_id", "eve"}});
  EXPECT_EQ(MemberText(copied.json.value().at("result").at("user_list").at(0), "user_info"), "访客");
  // After two copies the destination still lists one face, so the repeated copy added nothing.
  EXPECT_EQ(Call("face/getlist", {{"group_id", "dst"}, {"user_id", "eve"}}).json.value().at("result").at("face_list").size(),
            1u);
}

TEST_P(LibraryEndpointsTest, DeletedFacesUsersAndGroupsAreGoneFromSearchAtOnce) {
  const Bytes alice = FacePicture(0), bob = FacePicture(3), carol = FacePicture(5);
  const Reply aliceAdded = Add(alice, "team", "alice");
  ASSERT_EQ(aliceAdded.errorCode(), 0);
  ASSERT_EQ(Add(bob, "team", "bob").errorCode(), 0);
  ASSERT_EQ(Add(carol, "other", "carol").errorCode(), 0);

  // The face is deleted by the token that its add returned.
  ASSERT_EQ(Call("face/delete", {{"group_id", "team"}, {"user_id", "alice"}, {"face_token", aliceAdded.resultText("face_token")}})
                .errorCode(),
            0);
  EXPECT_EQ(Found(alice, "team"), "");
  // Deleting alice's face leaves bob, who is in the same group, still found.
  EXPECT_EQ(Found(bob, "team"), "bob");

  ASSERT_EQ(Call("user/delete", {{"group_id", "team"}, {"user_id", "bob"}}).errorCode(), 0);
  EXPECT_EQ(Found(bob, "team"), "");
  EXPECT_EQ(Call("user/get", {{"group_id", "team"}, {"user_id", "bob"}}).errorCode(), 223103);

  // Deleting "other" removes carol's only group; the users of that group can no longer be listed.
  ASSERT_EQ(Call("group/delete", {{"group_id", "other"}}).errorCode(), 0);
  EXPECT_EQ(Call("group/getusers", {{"group_id", "other"}}).errorCode(), 223102);
  // Nothing else changed: alice is still a user of the team, without faces.
  EXPECT_EQ(Texts(Call("group/getusers", {{"group_id", "team"}}), "user_id_list"),
            std::vector<std::string>{"alice"});
}

// Only the SQLite store keeps the library in the data folder.
class SqliteLibraryFileTest : public LibraryEndpointsTest {};

TEST_P(SqliteLibraryFileTest, DeletionLeavesNoCopyOfTheDescriptorOrThumbnailInTheDataFolder) {
  const Descriptor kept = MarkedDescriptor(7), deleted = MarkedDescriptor(9);
  Plant("g", "stays", kept);
  // "goes" gets a planted descriptor and, below, an HTTP-added face with a thumbnail; "stays" is
  // the control that must survive the delete.
  Plant("g", "goes", deleted);
  ASSERT_EQ(Add(FacePicture(6), "g", "goes").errorCode(), 0);
  const Reply faces = Call("face/getlist", {{"group_id", "g"}, {"user_id", "goes"}});
  // Index 1 is the HTTP-added face; index 0 is the planted one, which has no thumbnail.
  const auto thumbnail = DecodeBase64Strict(MemberText(faces.json.value().at("result").at("face_list").at(1), "thumbnail"));
  // Longer than 1000 bytes, so the slice from 600 to 900 lies wholly inside the thumbnail.
  ASSERT_TRUE(thumbnail && thumbnail->size() > 1000);
  // These are the floats' in-memory bytes. The checks before the delete show the files hold them
  // as is, so their absence afterwards means something.
  const std::string deletedBytes(reinterpret_cast<const char*>(deleted.data()), deleted.size() * sizeof(float));
  const std::string keptBytes(reinterpret_cast<const char*>(kept.data()), kept.size() * sizeof(float));
  // A run from the thumbnail's middle: its start is a JPEG header like any other.
  const std::string thumbnailBytes(thumbnail->begin() + 600, thumbnail->begin() + 900);
  std::string before = DataFolderBytes();
  ASSERT_NE(before.find(deletedBytes), std::string::npos);
  ASSERT_NE(before.find(thumbnailBytes), std::string::npos);

  ASSERT_EQ(Call("user/delete", {{"group_id", "g"}, {"user_id", "goes"}}).errorCode(), 0);
  const std::string after = DataFolderBytes();
  EXPECT_EQ(after.find(deletedBytes), std::string::npos);
  EXPECT_EQ(after.find(thumbnailBytes), std::string::npos);
  // The kept descriptor must still be there, so the absences above cannot come from files that
  // were emptied or became unreadable.
  EXPECT_NE(after.find(keptBytes), std::string::npos);
}

// A library written before thumbnails were kept: its schema has no thumbnail
// column and no version. The service brings it up to date on start.
TEST(LibraryMigrationTest, AnOlderLibraryOpensAndListsItsFacesWithoutThumbnails) {
  TemporaryDirectory folder;
  {
    // The raw handle lives in an inner block and is closed before the service starts, so the
    // service opens the file on its own.
    sqlite3* raw = nullptr;
    // The test writes to the faces.db file of the data folder, which is the library file the
    // service opens there.
    ASSERT_EQ(sqlite3_open((folder.path() + "/faces.db").c_str(), &raw), SQLITE_OK);
    const char* old = R"sql(
CREATE TABLE groups(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, created INTEGER NOT NULL);
CREATE TABLE users(id INTEGER PRIMARY KEY, group_id INTEGER NOT NULL REFERENCES groups(id), name TEXT NOT NULL,
  info TEXT NOT NULL DEFAULT '', UNIQUE(group_id, name));
CREATE TABLE faces(id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), face_token TEXT NOT NULL,
  left REAL NOT NULL, top REAL NOT NULL, width REAL NOT NULL, height REAL NOT NULL, rotation INTEGER NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE descriptors(face_id INTEGER PRIMARY KEY REFERENCES faces(id), dimensions INTEGER NOT NULL,
  vector BLOB NOT NULL);
INSERT INTO groups VALUES(1, 'old', 0);
INSERT INTO users VALUES(1, 1, 'u', 'kept');
INSERT INTO faces VALUES(1, 1, 'abc', 0, 0, 10, 10, 0, 1700000000);
INSERT INTO descriptors VALUES(1, 1, x'00000000');
)sql";
    EXPECT_EQ(sqlite3_exec(raw, old, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
  }
  RunningService service(folder.path());
  ASSERT_TRUE(service.started()) << service.startError();
  Client client = service.NewClient();
  const Reply listed = client.Post(std::string(kFaceset) + "face/getlist?access_token=" + service.AccessToken(),
                                   JsonBody({{"group_id", "old"}, {"user_id", "u"}}));
  ASSERT_EQ(listed.errorCode(), 0) << listed.body;
  const Json& face = listed.json.value().at("result").at("face_list").at(0);
  EXPECT_EQ(MemberText(face, "face_token"), "abc");
  // The created value 1700000000 is shown as this ctime text.
  EXPECT_EQ(MemberText(face, "ctime"), "2023-11-14 22:13:20");
  // The member must be present as well as empty; MemberText alone would not tell a missing member
  // from an empty one.
  EXPECT_TRUE(FindMember(face, "thumbnail") && MemberText(face, "thumbnail").empty());
}

VANTOREL_ON_EVERY_STORE_AND_TWO_SERVICES(LibraryEndpointsTest);
// StoreKindName names each instance after its store.
INSTANTIATE_TEST_SUITE_P(Store, SqliteLibraryFileTest, ::testing::Values(StoreKind::Sqlite), StoreKindName);

}  // namespace
}  // namespace vantorel::service
