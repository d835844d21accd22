// The face stores: loading an index of 1,000,000 stored faces at start from
// SQLite and from PostgreSQL; registrations per second through two services'
// stores on one PostgreSQL beside one service's on SQLite; and how soon a
// face added through one service is in the other's index.
//
// A "service" here is what a service holds of the store: its store, index,
// face library and change listener, without the HTTP part and the face
// description (see the face-library and recognition figures for those).
// PostgreSQL is the server the PG* variables name: run under pg_virtualenv
// (bench/store_bench.sh).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "service/library/DescriptorIndex.h"
#include "service/library/FaceLibrary.h"
#include "service/library/IndexFollower.h"
#include "service/store/postgresql/PgFaceStore.h"
#include "service/store/sqlite/SqliteFaceStore.h"
#include "tests/service/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace vantorel::service;
using namespace vantorel::service::testing;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kDimensions = 128;

// One group of a million users with one face each: SQLite fills it itself.
constexpr const char* kSqliteFill = R"sql(
INSERT INTO groups(id, name, created) VALUES(1, 'crowd', 0);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)
  INSERT INTO users(id, group_id, name) SELECT i, 1, 'user_' || i FROM n;
INSERT INTO faces(id, user_id, face_token, left, top, width, height, rotation, created)
  SELECT id, id, 'token_' || id, 0, 0, 100, 100, 0, 0 FROM users;
INSERT INTO descriptors(face_id, dimensions, vector) SELECT id, 128, randomblob(512) FROM faces;
)sql";

// The same in PostgreSQL; each descriptor differs in its first four bytes.
constexpr const char* kPgFill = R"sql(
INSERT INTO groups(id, name, created) VALUES(1, 'crowd', 0);
INSERT INTO users(id, group_id, name) SELECT i, 1, 'user_' || i FROM generate_series(1, 1000000) i;
INSERT INTO faces(id, user_id, face_token, "left", top, width, height, rotation, created)
  SELECT id, id, 'token_' || id, 0, 0, 100, 100, 0, 0 FROM users;
INSERT INTO descriptors(face_id, dimensions, vector)
  SELECT id, 128, overlay(decode(repeat('cdcccc3d', 128), 'hex') PLACING int4send(id::int) FROM 1 FOR 4) FROM faces;
SELECT setval('groups_id_seq', 1), setval('users_id_seq', 1000000), setval('faces_id_seq', 1000000);
ANALYZE;
)sql";

struct SqliteMillion {
  vantorel::test::TemporaryDirectory folder;
  std::string path = folder.path() + "/faces.db";
  SqliteMillion() {
    std::string error;
    auto db = Database::Open(path, error);
    Transaction transaction(*db);
    if (!db->Execute(kSqliteFill) || !transaction.Commit()) std::abort();
  }
};

struct PgMillion {
  TestDatabase database{StoreKind::Postgresql};
  bool filled = false;
  PgMillion() {
    std::string error;
    if (database.uri().empty() || !PgFaceStore::Open(database.uri(), error)) return;
    auto connection = PgConnection::Connect(database.uri(), error);
    filled = connection && connection->RunScript(kPgFill);
  }
};

// Marks the benchmark skipped, running none of its iterations.
void SkipWithoutPostgresql(benchmark::State& state) {
  state.SkipWithError("no PostgreSQL: run under pg_virtualenv (bench/store_bench.sh)");
  for (auto _ : state) {
  }
}

void LoadInto(benchmark::State& state, const std::function<std::unique_ptr<FaceStore>()>& open) {
  for (auto _ : state) {
    DescriptorIndex index(kDimensions);
    auto store = open();
    if (!store || !index.Load(*store)) state.SkipWithError("the library could not be loaded");
  }
  const auto counts = open()->Counts();
  state.counters["faces"] = counts ? static_cast<double>(counts->descriptors) : 0;
}

void BM_StartUpLoad_Sqlite(benchmark::State& state) {
  static SqliteMillion library;
  LoadInto(state, [] {
    std::string error;
    return std::make_unique<SqliteFaceStore>(Database::Open(library.path, error));
  });
}

// Filled once, for every benchmark that reads it.
PgMillion& Million() {
  static PgMillion library;
  return library;
}

void BM_StartUpLoad_Postgresql(benchmark::State& state) {
  if (!Million().filled) return SkipWithoutPostgresql(state);
  LoadInto(state, [] {
    std::string error;
    return PgFaceStore::Open(Million().database.uri(), error);
  });
}

// What a service holds of its store.
struct Service {
  explicit Service(std::unique_ptr<FaceStore> opened) : store(std::move(opened)) {
    watch = store->WatchChanges([this](const LibraryChange& change) {
      follower.Follow(change);
      if (heard) heard(change);
    });
  }
  std::unique_ptr<FaceStore> store;
  DescriptorIndex index{kDimensions};
  FaceLibrary library{*store, index};
  std::function<void(const LibraryChange&)> heard;
  IndexFollower follower{index, *store, {}};
  std::unique_ptr<ChangeWatch> watch;
};

NewFace RandomFace(const std::string& user, std::mt19937& random) {
  std::normal_distribution<float> value(0.0f, 0.09f);
  Descriptor descriptor(kDimensions);
  for (float& v : descriptor) v = value(random);
  return {"staff", user, "info of " + user, "token_" + user, descriptor, {0, 0, 100, 100, 0}, 0, vantorel::Bytes(6000, 0x55)};
}

// Each thread registers new users through service thread % services.size().
void Register(benchmark::State& state, std::vector<std::unique_ptr<Service>>& services) {
  std::mt19937 random(static_cast<unsigned>(state.thread_index()));
  Service& service = *services[static_cast<std::size_t>(state.thread_index()) % services.size()];
  int next = 0;
  for (auto _ : state) {
    const std::string user = "t" + std::to_string(state.thread_index()) + "_" + std::to_string(next++) + "_" +
                             std::to_string(random());
    if (service.library.Add(RandomFace(user, random), [](const Descriptor&) { return false; }) != AddOutcome::Added)
      state.SkipWithError("a registration failed");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Registrations_Sqlite_OneService(benchmark::State& state) {
  static vantorel::test::TemporaryDirectory folder;
  static std::vector<std::unique_ptr<Service>> services = [] {
    std::string error;
    std::vector<std::unique_ptr<Service>> made;
    made.push_back(std::make_unique<Service>(
        std::make_unique<SqliteFaceStore>(Database::Open(folder.path() + "/faces.db", error))));
    return made;
  }();
  Register(state, services);
}

struct PgServices {
  TestDatabase database{StoreKind::Postgresql};
  std::vector<std::unique_ptr<Service>> services;
  explicit PgServices(int count) {
    for (int i = 0; i < count && !database.uri().empty(); ++i) {
      std::string error;
      auto store = PgFaceStore::Open(database.uri(), error);
      if (!store) return;
      services.push_back(std::make_unique<Service>(std::move(store)));
    }
  }
};

void BM_Registrations_Postgresql_TwoServices(benchmark::State& state) {
  static PgServices shared(2);
  if (shared.services.size() != 2) return SkipWithoutPostgresql(state);
  Register(state, shared.services);
}

// From the start of an add through service A until B's index holds the face.
void BM_Propagation_Postgresql(benchmark::State& state) {
  static PgServices pair(2);
  if (pair.services.size() != 2) return SkipWithoutPostgresql(state);
  std::mutex mutex;
  std::condition_variable arrived;
  std::map<std::string, Clock::time_point> seen;
  pair.services[1]->heard = [&](const LibraryChange& change) {
    std::lock_guard lock(mutex);
    seen[change.user] = Clock::now();
    arrived.notify_all();
  };
  std::mt19937 random(11);
  std::vector<double> delays;
  for (auto _ : state) {
    const std::string user = "p" + std::to_string(delays.size()) + "_" + std::to_string(random());
    const auto start = Clock::now();
    pair.services[0]->library.Add(RandomFace(user, random), [](const Descriptor&) { return false; });
    std::unique_lock lock(mutex);
    if (!arrived.wait_for(lock, std::chrono::seconds(5), [&] { return seen.count(user) > 0; }))
      state.SkipWithError("B never heard of the face");
    delays.push_back(std::chrono::duration<double, std::milli>(seen[user] - start).count());
  }
  pair.services[1]->heard = nullptr;
  std::sort(delays.begin(), delays.end());
  state.counters["median_ms"] = delays[delays.size() / 2];
  state.counters["p99_ms"] = delays[delays.size() * 99 / 100];
}

// Sends "everything" on the library's channel every `pause` from a
// connection of its own, as any role that may connect can.
class Flood {
 public:
  Flood(const std::string& uri, std::chrono::milliseconds pause) {
    std::string error;
    connection_ = PgConnection::Connect(uri, error);
    if (connection_) thread_ = std::thread([this, pause] { Run(pause); });
  }
  ~Flood() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int sent() const { return sent_; }

 private:
  void Run(std::chrono::milliseconds pause) {
    while (!stopping_) {
      if (connection_->Run("SELECT pg_notify($1, 'everything')", PgParams().Text(kLibraryChannel)).ok()) ++sent_;
      std::this_thread::sleep_for(pause);
    }
  }
  std::unique_ptr<PgConnection> connection_;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> sent_ = 0;
  std::thread thread_;
};

// Registrations through a service holding the million faces, without
// (range 0) and during (range 1) a flood of "everything" notifications:
// each costs a whole read of the library, which no registration waits for.
void BM_RegistrationsDuringAFlood_Postgresql(benchmark::State& state) {
  if (!Million().filled) return SkipWithoutPostgresql(state);
  std::string error;
  auto store = PgFaceStore::Open(Million().database.uri(), error);
  if (!store) return SkipWithoutPostgresql(state);
  Service service(std::move(store));
  if (!service.index.Load(*service.store)) return SkipWithoutPostgresql(state);
  std::optional<Flood> flood;
  if (state.range(0)) flood.emplace(Million().database.uri(), std::chrono::milliseconds(100));
  std::mt19937 random(static_cast<unsigned>(state.range(0)) + 5);
  std::vector<double> times;
  for (auto _ : state) {
    const std::string user = "f" + std::to_string(state.range(0)) + "_" + std::to_string(times.size());
    const auto start = Clock::now();
    if (service.library.Add(RandomFace(user, random), [](const Descriptor&) { return false; }) != AddOutcome::Added)
      state.SkipWithError("a registration failed");
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  state.counters["notifications"] = flood ? flood->sent() : 0;
  flood.reset();
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["p99_ms"] = times[times.size() * 99 / 100];
  state.counters["max_ms"] = times.back();
}

}  // namespace

BENCHMARK(BM_StartUpLoad_Sqlite)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_StartUpLoad_Postgresql)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_Registrations_Sqlite_OneService)->Threads(4)->MinTime(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Registrations_Postgresql_TwoServices)->Threads(4)->MinTime(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Propagation_Postgresql)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistrationsDuringAFlood_Postgresql)->Arg(0)->Arg(1)->Iterations(3000)->UseRealTime()->Unit(benchmark::kMillisecond);
