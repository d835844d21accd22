// The face library of the local service over loopback HTTPS: a search over
// 100,000 faces, a page of 1000 users of a group of 100,000, and deleting a
// user of 20 faces.
#include <benchmark/benchmark.h>

#include <random>

#include "service/store/sqlite/Database.h"
#include "base/Base64.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/support/TestPictures.h"

namespace {

using namespace vantorel::service;
using vantorel::EncodeBase64;
using namespace vantorel::service::testing;
using namespace vantorel::test;

constexpr int kUsers = 100000;
constexpr int kFacesPerUser = 20;
constexpr const char* kFaceset = "/rest/2.0/face/v3/faceset/";

// A library of kUsers users in "crowd", each with one face of a random
// descriptor, written before the service starts and loads it.
struct FilledFolder {
  TemporaryDirectory folder;
  std::unique_ptr<Database> db;

  FilledFolder() {
    std::string error;
    db = Database::Open(folder.path() + "/faces.db", error);
    std::mt19937 random(7);
    std::normal_distribution<float> value(0.0f, 0.09f);
    std::vector<float> descriptor(128);
    Transaction transaction(*db);
    db->Prepare("INSERT INTO groups(name, created) VALUES('crowd', 0), ('leaving', 0), ('empty', 0)").Run();
    for (int user = 0; user < kUsers; ++user) {
      db->Prepare("INSERT INTO users(group_id, name) SELECT id, ? FROM groups WHERE name = 'crowd'")
          .Bind(1, "user_" + std::to_string(user))
          .Run();
      db->Prepare("INSERT INTO faces(user_id, face_token, left, top, width, height, rotation, created) "
                  "VALUES(?, 'token', 0, 0, 100, 100, 0, 0)")
          .Bind(1, db->LastInsertId())
          .Run();
      for (float& v : descriptor) v = value(random);
      db->Prepare("INSERT INTO descriptors(face_id, dimensions, vector) VALUES(?, 128, ?)")
          .Bind(1, db->LastInsertId())
          .BindBlob(2, descriptor.data(), descriptor.size() * sizeof(float))
          .Run();
    }
    transaction.Commit();
  }
};

struct Library : FilledFolder {
  RunningService service{folder.path()};
  std::string token = service.AccessToken();
  Client client = service.NewClient();
  int nextUser = 0;

  Library() {
    // A user of the empty group, so that a search there describes the face
    // and finds one user: the cost of a search without the crowd.
    service.NewClient().Post(kAddPath + token, JsonBody({{"image", EncodeBase64(FacePicture(0))}, {"image_type", "BASE64"},
                                                         {"group_id", "empty"}, {"user_id", "one"}}));
  }

  // A user of `leaving` with kFacesPerUser faces, each with a descriptor.
  std::string PlantLeavingUser() {
    const std::string name = "leaver_" + std::to_string(nextUser++);
    const std::string descriptor(128 * sizeof(float), '\x11');
    Transaction transaction(*db);
    db->Prepare("INSERT INTO users(group_id, name) SELECT id, ? FROM groups WHERE name = 'leaving'")
        .Bind(1, name)
        .Run();
    const std::int64_t user = db->LastInsertId();
    for (int face = 0; face < kFacesPerUser; ++face) {
      db->Prepare(
            "INSERT INTO faces(user_id, face_token, left, top, width, height, rotation, created, thumbnail) "
            "VALUES(?, ?, 0, 0, 100, 100, 0, 0, zeroblob(6000))")
          .Bind(1, user)
          .Bind(2, name + "_" + std::to_string(face))
          .Run();
      db->Prepare("INSERT INTO descriptors(face_id, dimensions, vector) VALUES(?, 128, ?)")
          .Bind(1, db->LastInsertId())
          .BindBlob(2, descriptor.data(), descriptor.size())
          .Run();
    }
    transaction.Commit();
    // What earlier writes left in the log is not the deletion's cost.
    db->ForgetDeleted();
    return name;
  }
};

Library& Shared() {
  static Library library;
  return library;
}

// A search of a 200-pixel face: over the crowd, and over a group of one
// user; the difference is what 100,000 faces add.
void BM_SearchGroupOf(benchmark::State& state) {
  Library& library = Shared();
  const std::string body = JsonBody({{"image", EncodeBase64(FacePicture(1))}, {"image_type", "BASE64"},
                                     {"group_id_list", state.range(0) ? "crowd" : "empty"}});
  for (auto _ : state) {
    const Reply reply = library.client.Post(kSearchPath + library.token, body);
    if (reply.errorCode() != 0) return state.SkipWithError(reply.body.c_str());
  }
}
BENCHMARK(BM_SearchGroupOf)->ArgName("crowd")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetUsersPageOf1000(benchmark::State& state) {
  Library& library = Shared();
  const std::string body = JsonBody({{"group_id", "crowd"}, {"start", std::to_string(state.range(0))}, {"length", "1000"}});
  for (auto _ : state) {
    const Reply reply = library.client.Post(std::string(kFaceset) + "group/getusers?access_token=" + library.token, body);
    if (reply.errorCode() != 0) return state.SkipWithError(reply.body.c_str());
  }
}
BENCHMARK(BM_GetUsersPageOf1000)->Arg(0)->Arg(99000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteUserOf20Faces(benchmark::State& state) {
  Library& library = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string body = JsonBody({{"group_id", "leaving"}, {"user_id", library.PlantLeavingUser()}});
    state.ResumeTiming();
    const Reply reply = library.client.Post(std::string(kFaceset) + "user/delete?access_token=" + library.token, body);
    if (reply.errorCode() != 0) return state.SkipWithError(reply.body.c_str());
  }
}
BENCHMARK(BM_DeleteUserOf20Faces)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
