#include "service/program/FaceService.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "service/security/Certificates.h"
#include "service/security/ClientList.h"
#include "service/endpoints/FaceEndpoints.h"
#include "service/library/FaceLibrary.h"
#include "service/library/IndexFollower.h"
#include "service/transport/HttpServer.h"
#include "service/transport/HttpLimits.h"
#include "service/endpoints/LibraryEndpoints.h"
#include "service/library/LibraryManager.h"
#include "service/program/OpenFaceStore.h"
#include "service/endpoints/ServiceRoutes.h"
#include "service/endpoints/TokenEndpoint.h"
#include "service/recognition/FaceRecognizer.h"

namespace vantorel::service {

struct FaceService::Parts {
  Parts(std::unique_ptr<FaceStore> faceStore, std::unique_ptr<FaceRecognizer> faceRecognizer,
        std::unique_ptr<ClientListWatch> clientList, Clock clock, LogSink sink, std::size_t faceThreads,
        std::size_t maxConnections)
      : store(std::move(faceStore)),
        tokens(*store, std::move(clientList)),
        recognizer(std::move(faceRecognizer)),
        index(recognizer->DescriptorSize()),
        library(*store, index),
        tokenEndpoint(tokens, clock),
        faceEndpoints(tokens, library, index, *recognizer, clock),
        libraryManager(*store, index),
        libraryEndpoints(tokens, libraryManager, clock),
        follower(index, *store, sink),
        log(std::move(sink)),
        routes(tokens, tokenEndpoint, faceEndpoints, libraryEndpoints, clock),
        connections(maxConnections),
        server(ConnectionServices{routes, faceWork, log, connections, bodies, drainPace}),
        faceWork(faceThreads, faceThreads * kFaceWorkQueuedPerThread) {}

  std::unique_ptr<FaceStore> store;
  TokenStore tokens;
  std::unique_ptr<FaceRecognizer> recognizer;
  DescriptorIndex index;
  FaceLibrary library;
  TokenEndpoint tokenEndpoint;
  FaceEndpoints faceEndpoints;
  LibraryManager libraryManager;
  LibraryEndpoints libraryEndpoints;
  // Before the index goes: it reloads the index.
  IndexFollower follower;
  // Before the follower goes: it hands the follower the changes it hears.
  std::unique_ptr<ChangeWatch> watch;
  RequestLog log;
  ServiceRoutes routes;
  ConnectionTable connections;
  BodyBudget bodies{kBodiesInFlightBytes};
  DrainPace drainPace{kDrainBytesPerSecond};
  HttpServer server;
  // Last, so it is gone first: its jobs hand their replies to the server's threads.
  FaceWorkQueue faceWork;
};

namespace {

// Creates `path` and its missing parents; new folders are private to the user.
bool MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

std::unique_ptr<FaceService> FaceService::Create(const ServiceSettings& settings, std::string& error, Clock clock,
                                                 LogSink log) {
  // First, so that a service that cannot start leaves no data folder behind.
  auto recognizer = CreateFaceRecognizer(settings.modelDir);
  if (!recognizer) {
    error = "cannot load the face recognition weights from " + settings.modelDir +
            " (name their folder with --models; in the source tree scripts/fetch-face-models.sh fetches them)";
    return nullptr;
  }
  ServiceComponents components{nullptr, std::move(recognizer)};
  return Assemble(settings, std::move(components), error, std::move(clock), std::move(log));
}

std::unique_ptr<FaceService> FaceService::Assemble(const ServiceSettings& settings, ServiceComponents components,
                                                   std::string& error, Clock clock, LogSink log) {
  if (settings.dataDir.empty() || !MakeFolders(settings.dataDir)) {
    error = "cannot create the data folder " + settings.dataDir + ": " + std::strerror(errno);
    return nullptr;
  }
  const auto certificates = PrepareCertificates(settings.dataDir, error);
  if (!certificates) return nullptr;
  const auto clients = LoadOrCreateClientList(settings.dataDir, error, log);
  if (!clients) return nullptr;
  if (!components.store) components.store = OpenFaceStore(settings, error);
  if (!components.store) return nullptr;
  auto clientList = std::make_unique<ClientListWatch>(settings.dataDir + "/" + kClientListFile, log);
  auto parts = std::make_unique<Parts>(std::move(components.store), std::move(components.recognizer),
                                       std::move(clientList), std::move(clock), std::move(log),
                                       settings.faceThreads ? settings.faceThreads : FaceWorkThreads(),
                                       settings.maxConnections ? settings.maxConnections
                                                               : ConnectionCapacity(kMaxOpenConnections));
  if (!parts->tokens.ListClients(*clients)) {
    error = "cannot list the clients in " + StoreName(settings);
    return nullptr;
  }
  // Listening first, so that no change made while the library loads is missed.
  parts->watch = parts->store->WatchChanges(
      [&follower = parts->follower](const LibraryChange& change) { follower.Follow(change); });
  if (!parts->index.Load(*parts->store)) {
    error = "cannot read the face library in " + StoreName(settings);
    return nullptr;
  }
  if (!parts->server.UseCertificate(certificates->serverCertificate, certificates->serverKey, error)) return nullptr;
  return std::unique_ptr<FaceService>(new FaceService(settings, std::move(parts), certificates->caCertificate));
}

FaceService::FaceService(ServiceSettings settings, std::unique_ptr<Parts> parts, std::string caCertificatePath)
    : settings_(std::move(settings)), parts_(std::move(parts)), caCertificatePath_(std::move(caCertificatePath)) {}

FaceService::~FaceService() { Stop(); }

bool FaceService::Bind(std::string& error) {
  port_ = parts_->server.Bind(settings_.host, settings_.port, error);
  return port_ > 0;
}

void FaceService::Run() { parts_->server.Run(kConnectionThreads); }

void FaceService::Stop() { parts_->server.Stop(); }

TokenStore& FaceService::tokens() { return parts_->tokens; }

FaceLibrary& FaceService::library() { return parts_->library; }

FaceStore& FaceService::store() { return *parts_->store; }

FaceWorkQueue& FaceService::faceWork() { return parts_->faceWork; }

}  // namespace vantorel::service
