// The face-library endpoints of the local service over loopback HTTPS: a
// page of 1000 users of a group of 100,000, and deleting a user of 20 faces.
#include <benchmark/benchmark.h>

#include "service/Database.h"
#include "service/ServiceTestSupport.h"

namespace {

using namespace vantorel::service;
using namespace vantorel::service::testing;

constexpr int kUsers = 100000;
constexpr int kFacesPerUser = 20;
constexpr const char* kFaceset = "/rest/2.0/face/v3/faceset/";

struct Library {
  TemporaryDirectory folder;
  RunningService service{folder.path()};
  std::string token = service.AccessToken();
  Client client = service.NewClient();
  std::unique_ptr<Database> db;
  int nextUser = 0;

  Library() {
    std::string error;
    db = Database::Open(folder.path() + "/faces.db", error);
    Transaction transaction(*db);
    db->Prepare("INSERT INTO groups(name, created) VALUES('crowd', 0), ('leaving', 0)").Run();
    for (int user = 0; user < kUsers; ++user)
      db->Prepare("INSERT INTO users(group_id, name) SELECT id, ? FROM groups WHERE name = 'crowd'")
          .Bind(1, "user_" + std::to_string(user))
          .Run();
    transaction.Commit();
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
