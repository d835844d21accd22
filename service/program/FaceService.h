#pragma once
// The whole local face service: data folder, certificates, database,
// recognizer and the HTTPS server with its routes.
#include <memory>
#include <string>

#include "service/library/Clock.h"
#include "service/transport/RequestLog.h"
#include "service/program/ServiceSettings.h"
#include "service/library/TokenStore.h"
#include "service/transport/FaceWorkQueue.h"

namespace vantorel::service {

class FaceLibrary;
class FaceRecognizer;
class FaceStore;

// Parts a service can be built from instead of the ones its settings name.
struct ServiceComponents {
  std::unique_ptr<FaceStore> store;            // none: the store the settings name
  std::unique_ptr<FaceRecognizer> recognizer;  // required
};

class FaceService {
 public:
  // Creates the data folder, its certificates and database as needed.
  // Nothing on failure, with the reason in `error`.
  static std::unique_ptr<FaceService> Create(const ServiceSettings& settings, std::string& error,
                                             Clock clock = SystemClock(), LogSink log = StandardErrorSink());
  // The same with the given parts; the data folder and certificates as Create makes them.
  static std::unique_ptr<FaceService> Assemble(const ServiceSettings& settings, ServiceComponents components,
                                               std::string& error, Clock clock = SystemClock(),
                                               LogSink log = StandardErrorSink());
  ~FaceService();
  FaceService(const FaceService&) = delete;
  FaceService& operator=(const FaceService&) = delete;

  // Binds the listening socket; the port is known from then on.
  bool Bind(std::string& error);
  int port() const { return port_; }
  // Serves until Stop; call after Bind.
  void Run();
  // Safe from any thread; makes Run return.
  void Stop();

  const std::string& caCertificatePath() const { return caCertificatePath_; }
  // The token store, for tests that plant tokens.
  TokenStore& tokens();
  // The face library, for tests that plant faces no picture would give.
  FaceLibrary& library();
  // The face store, for tests that look into it.
  FaceStore& store();
  // The face work pool, for tests that fill it.
  FaceWorkQueue& faceWork();

 private:
  struct Parts;
  FaceService(ServiceSettings settings, std::unique_ptr<Parts> parts, std::string caCertificatePath);

  ServiceSettings settings_;
  std::unique_ptr<Parts> parts_;
  std::string caCertificatePath_;
  int port_ = 0;
};

}  // namespace vantorel::service
