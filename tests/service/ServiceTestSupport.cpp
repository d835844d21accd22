/*
 * Starts real face services inside the test process and talks to them over HTTPS. RunningService
 * builds one or more FaceService objects from the same settings, binds all of them before any
 * runs, and runs each on its own thread until the destructor stops and joins them. Each service
 * shares a test clock offset and an in-memory log with the fixture. Recognizer weights are loaded
 * once per test program and shared through a forwarding wrapper. Clients hold one httplib SSL
 * connection per port, rotate requests among them, and turn each response into a Reply whose JSON
 * is parsed once.
 */
#include "tests/service/ServiceTestSupport.h"

#include <chrono>

#include "base/FileReading.h"
#include "service/endpoints/JsonWriter.h"
#include "service/recognition/FaceRecognizer.h"

namespace vantorel::service::testing {

// Once a step misses, value stays null for the rest of the path; without parsed JSON the result is
// null, and an empty path returns the whole document.
const Json* Reply::Find(std::initializer_list<std::string_view> path) const {
  const Json* value = json ? &*json : nullptr;
  for (std::string_view name : path) value = value ? FindMember(*value, name) : nullptr;
  return value;
}

// -1 also when error_code exists but is not a number, and for transport error bodies, which have
// no error_code.
long long Reply::errorCode() const {
  const Json* code = Find({"error_code"});
  return code && code->is_number() ? code->get<long long>() : -1;
}

std::string Reply::resultText(std::string_view name) const {
  const Json* result = Find({"result"});
  return result ? MemberText(*result, name) : std::string();
}

std::string MemberText(const Json& value, std::string_view name) {
  const Json* member = FindMember(value, name);
  return member && member->is_string() ? member->get<std::string>() : std::string();
}

namespace {

// When no response came, the Reply keeps status 0, an empty body and no JSON.
Reply ToReply(const httplib::Result& result) {
  Reply reply;
  if (!result) return reply;
  reply.status = result->status;
  reply.body = result->body;
  reply.json = ParseJson(reply.body);
  return reply;
}

}  // namespace

// turn grows on every call, so with three services requests go to 0, 1, 2, 0 and so on; services
// must not be empty.
httplib::SSLClient& Client::Next() { return *services[turn++ % services.size()]; }

Reply Client::Get(const std::string& pathAndQuery) { return ToReply(Next().Get(pathAndQuery.c_str())); }

Reply Client::Post(const std::string& pathAndQuery, const std::string& body, const std::string& contentType) {
  return ToReply(Next().Post(pathAndQuery.c_str(), body, contentType.c_str()));
}

// Each connection verifies the server against caCertificate and allows 60 seconds for each read
// and write.
Client MakeClient(const std::vector<int>& ports, const std::string& caCertificate) {
  Client client;
  for (const int port : ports) {
    auto& http = client.services.emplace_back(std::make_unique<httplib::SSLClient>("127.0.0.1", port));
    http->set_ca_cert_path(caCertificate.c_str());
    http->enable_server_certificate_verification(true);
    http->set_read_timeout(60, 0);
    http->set_write_timeout(60, 0);
  }
  return client;
}

ClientPair ListedClient(const std::string& dataDir) {
  // A missing file and an empty list both give an empty ClientPair.
  const std::optional<std::string> list = ReadWholeFile(dataDir + "/" + kClientListFile);
  const std::vector<ClientPair> pairs = list ? ParseClientPairs(*list) : std::vector<ClientPair>{};
  return pairs.empty() ? ClientPair{} : pairs.front();
}

std::string TokenQuery(const ClientPair& client, const std::string& grantType) {
  // The id and secret are appended as they are, without URL encoding.
  return "/oauth/2.0/token?grant_type=" + grantType + "&client_id=" + client.id + "&client_secret=" + client.secret;
}

namespace {

// The services of a test program share one loaded set of nets: loading them
// is most of what starting a service costs.
class SharedNets : public FaceRecognizer {
 public:
  // Forwards every call to a recognizer it does not own; the static in NetsLoadedOnce outlives
  // every wrapper.
  explicit SharedNets(const FaceRecognizer& nets) : nets_(nets) {}
  FacesDescription DescribeFaces(const Bytes& picture, QualityControl quality, int maxFaces) const override {
    return nets_.DescribeFaces(picture, quality, maxFaces);
  }
  FacesReading ReadFaces(const Bytes& picture, int maxFaces, ReadingFields fields) const override {
    return nets_.ReadFaces(picture, maxFaces, fields);
  }
  double Distance(const Descriptor& a, const Descriptor& b) const override { return nets_.Distance(a, b); }
  std::size_t DescriptorSize() const override { return nets_.DescriptorSize(); }
  double Score(double distance) const override { return nets_.Score(distance); }
  double SameFaceDistance() const override { return nets_.SameFaceDistance(); }

 private:
  const FaceRecognizer& nets_;
};

// Nothing when the weights cannot be loaded.
std::unique_ptr<FaceRecognizer> NetsLoadedOnce() {
  // Built on the first call only; a failed load is also kept as null, so later services do not try
  // loading again.
  static const std::unique_ptr<FaceRecognizer> nets = CreateFaceRecognizer(VANTOREL_FACE_MODEL_DIR);
  return nets ? std::make_unique<SharedNets>(*nets) : nullptr;
}

}  // namespace

ServiceSettings RunningService::Settings(std::size_t faceThreads, const std::string& database,
                                         std::size_t maxConnections) const {
  ServiceSettings settings;
  settings.maxConnections = maxConnections;
  settings.database = database;
  settings.faceThreads = faceThreads;
  // Port 0 lets the service take a free port when it binds; port() reports the one it got.
  settings.port = 0;
  settings.dataDir = dataDir_;
  settings.modelDir = VANTOREL_FACE_MODEL_DIR;
  return settings;
}

Clock RunningService::TestClock() const {
  // Captures the shared offset pointer, so AdvanceClock after the start changes what the running
  // services see.
  return [offset = clockOffset_, system = SystemClock()] { return system() + offset->load(); };
}

LogSink RunningService::TestLogSink() const {
  // Service threads write lines while the test reads them, so both sides lock the shared Log; the
  // lambda's copy of the pointer keeps it alive.
  return [log = log_](std::string_view line) {
    std::lock_guard lock(log->mutex);
    log->lines.emplace_back(line);
  };
}

RunningService::RunningService(const std::string& dataDir, std::size_t faceThreads, const std::string& database,
                               int services, std::size_t maxConnections)
    : dataDir_(dataDir) {
  const ServiceSettings settings = Settings(faceThreads, database, maxConnections);
  // One after the other: the first makes the data folder's files and the
  // database's schema, the others find them.
  std::vector<std::unique_ptr<FaceService>> made;
  // On any failure the constructor returns with services_ empty, so started() is false and
  // startError() holds what Create or Assemble wrote to error_.
  for (int i = 0; i < services; ++i) {
    auto nets = NetsLoadedOnce();
    // With the shared nets the service is assembled from them with no store given; otherwise
    // Create gets the same settings and reports its own error.
    std::unique_ptr<FaceService> service =
        nets ? FaceService::Assemble(settings, {nullptr, std::move(nets)}, error_, TestClock(), TestLogSink())
             : FaceService::Create(settings, error_, TestClock(), TestLogSink());
    if (!service) return;
    made.push_back(std::move(service));
  }
  Start(std::move(made));
}

RunningService::RunningService(const std::string& dataDir, ServiceComponents components) : dataDir_(dataDir) {
  std::unique_ptr<FaceService> service =
      FaceService::Assemble(Settings(0, ""), std::move(components), error_, TestClock(), TestLogSink());
  if (!service) return;
  std::vector<std::unique_ptr<FaceService>> made;
  made.push_back(std::move(service));
  Start(std::move(made));
}

// Every service binds before any runs: if one bind fails, none are started and services_ stays
// empty. The threads capture elements of services_, which is not changed afterwards.
void RunningService::Start(std::vector<std::unique_ptr<FaceService>> services) {
  for (auto& service : services)
    if (!service->Bind(error_)) return;
  services_ = std::move(services);
  for (auto& service : services_) threads_.emplace_back([&service] { service->Run(); });
}

// All services are asked to stop before any thread is joined, so they shut down together rather
// than one after another.
RunningService::~RunningService() {
  for (auto& service : services_) service->Stop();
  for (std::thread& thread : threads_) thread.join();
}

// Only valid after a successful start; every port trusts the first service's CA, since the
// services share one data folder.
Client RunningService::NewClient() const {
  std::vector<int> ports;
  for (const auto& service : services_) ports.push_back(service->port());
  return MakeClient(ports, services_.front()->caCertificatePath());
}

std::string RunningService::AccessToken() {
  const Reply reply = NewClient().Get(TokenQuery());
  return reply.json ? MemberText(*reply.json, "access_token") : std::string();
}

std::int64_t RunningService::Now() const { return SystemClock()() + clockOffset_->load(); }

std::vector<std::string> RunningService::LogLines(std::size_t atLeast) const {
  // Polls every 5 ms for at most 10 seconds; after the deadline it returns whatever lines there
  // are, possibly fewer than atLeast.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (true) {
    {
      std::lock_guard lock(log_->mutex);
      if (log_->lines.size() >= atLeast || std::chrono::steady_clock::now() > deadline) return log_->lines;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string BestUser(const Reply& search) {
  const Json* users = search.Find({"result", "user_list"});
  if (!users || !users->is_array() || users->empty()) return "";
  const Json* score = FindMember(users->front(), "score");
  // Only the first entry of user_list is checked: a score below 80, or a missing or non-numeric
  // score, gives an empty string.
  return score && score->is_number() && score->get<double>() >= 80 ? MemberText(users->front(), "user_id") : "";
}

std::string JsonBody(const std::vector<std::pair<std::string, std::string>>& members) {
  Json json = Json::object();
  // Every value is written as a JSON string; when a name repeats, the later value replaces the
  // earlier one.
  for (const auto& [name, value] : members) json[name] = value;
  return WriteJson(json);
}

}  // namespace vantorel::service::testing
