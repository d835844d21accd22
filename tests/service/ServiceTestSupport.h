#pragma once
// A real face service on a free loopback port with a throw-away data
// folder, and an HTTPS client that trusts only the service's own CA.
#include <httplib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "service/security/ClientList.h"
#include "service/program/FaceService.h"
#include "service/endpoints/JsonReader.h"
#include "tests/support/TestEnvironment.h"

namespace vantorel::service::testing {

using test::TemporaryDirectory;

struct Reply {
  int status = 0;  // 0 when no reply came
  std::string body;
  std::optional<Json> json;

  // The value at the end of a path of member names, or null.
  const Json* Find(std::initializer_list<std::string_view> path) const;
  // The reply's "error_code", or -1 when it has none.
  long long errorCode() const;
  // The text of a string member of "result", empty when there is none.
  std::string resultText(std::string_view name) const;
};

// The text of a string member of `value`, empty when there is none.
std::string MemberText(const Json& value, std::string_view name);

// A client of one service, or of several sharing one database: then its
// requests take turns among them, as behind a round-robin balancer.
struct Client {
  std::vector<std::unique_ptr<httplib::SSLClient>> services;
  std::size_t turn = 0;

  // The connection the next request goes through.
  httplib::SSLClient& Next();
  Reply Get(const std::string& pathAndQuery);
  Reply Post(const std::string& pathAndQuery, const std::string& body,
             const std::string& contentType = "application/json");
};

// A client of the services on these 127.0.0.1 ports.
Client MakeClient(const std::vector<int>& ports, const std::string& caCertificate);

// The token query of the built-in client, with `grantType`.
// The first client the client list in `dataDir` names (see ClientList.h);
// empty when there is none.
ClientPair ListedClient(const std::string& dataDir);
// The token query of `client`, with `grantType`.
std::string TokenQuery(const ClientPair& client, const std::string& grantType = "client_credentials");

class RunningService {
 public:
  // Starts on 127.0.0.1 with a free port and the build's face recognition
  // weights; `dataDir` is made when missing. `faceThreads` 0: one per core.
  // `database`: a PostgreSQL URI, or empty for the data folder's SQLite file.
  // `services` more than 1 (PostgreSQL only): that many services on the one
  // database and data folder, which clients take turns among.
  // `maxConnections` 0: the service's own cap.
  explicit RunningService(const std::string& dataDir, std::size_t faceThreads = 0, const std::string& database = "",
                          int services = 1, std::size_t maxConnections = 0);
  // One service built from the given parts (a store or a recognizer that
  // fails on purpose); the data folder's SQLite store when `components` has none.
  RunningService(const std::string& dataDir, ServiceComponents components);
  ~RunningService();

  bool started() const { return !services_.empty(); }
  const std::string& startError() const { return error_; }
  // The first service's.
  int port() const { return services_.front()->port(); }
  FaceService& service() { return *services_.front(); }

  Client NewClient() const;
  // The client the service made at its start, and its token query.
  ClientPair ListedClient() const { return testing::ListedClient(dataDir_); }
  std::string TokenQuery(const std::string& grantType = "client_credentials") const {
    return testing::TokenQuery(ListedClient(), grantType);
  }
  // A fresh token from the token endpoint.
  std::string AccessToken();

  // Moves the service's clock; tokens age accordingly.
  void AdvanceClock(std::int64_t seconds) { clockOffset_->fetch_add(seconds); }
  std::int64_t Now() const;

  // The log lines so far, waiting a while for at least `atLeast` of them:
  // a request's line is written just after its reply.
  std::vector<std::string> LogLines(std::size_t atLeast = 0) const;

 private:
  ServiceSettings Settings(std::size_t faceThreads, const std::string& database, std::size_t maxConnections = 0) const;
  Clock TestClock() const;
  LogSink TestLogSink() const;
  void Start(std::vector<std::unique_ptr<FaceService>> services);

  std::string dataDir_;
  std::shared_ptr<std::atomic<std::int64_t>> clockOffset_ = std::make_shared<std::atomic<std::int64_t>>(0);
  struct Log {
    std::mutex mutex;
    std::vector<std::string> lines;
  };
  std::shared_ptr<Log> log_ = std::make_shared<Log>();
  std::string error_;
  std::vector<std::unique_ptr<FaceService>> services_;
  std::vector<std::thread> threads_;
};

// A service on a free loopback port, and the environment that sends this
// process's clients, and the programs it starts, to it: the service's CA at
// $XDG_DATA_HOME/vantorel/ca.pem, where clients look for it, and its
// address in VANTOREL_SERVICE_URL.
struct ServiceForClients {
  test::TemporaryDirectory dataHome;
  test::ScopedEnvironment trustedCa{"XDG_DATA_HOME", dataHome.path()};
  RunningService service{dataHome.path() + "/vantorel"};
  std::string address = "https://127.0.0.1:" + std::to_string(service.started() ? service.port() : 0);
  test::ScopedEnvironment serviceUrl{"VANTOREL_SERVICE_URL", address};
};

// The best user of a search reply scoring at least 80, empty for none.
std::string BestUser(const Reply& search);

// A JSON request body from member/value pairs, written compactly.
std::string JsonBody(const std::vector<std::pair<std::string, std::string>>& members);

inline const char* kSearchPath = "/rest/2.0/face/v3/search?access_token=";
inline const char* kMultiSearchPath = "/rest/2.0/face/v3/multi-search?access_token=";
inline const char* kMatchPath = "/rest/2.0/face/v3/match?access_token=";
inline const char* kDetectPath = "/rest/2.0/face/v3/detect?access_token=";
inline const char* kAddPath = "/rest/2.0/face/v3/faceset/user/add?access_token=";

}  // namespace vantorel::service::testing
