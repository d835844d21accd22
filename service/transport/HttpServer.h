#pragma once
// The HTTPS listener: accepts on one address and runs every connection on a
// few event-loop threads, so waiting clients cost no thread.
#include <memory>
#include <string>

#include "service/transport/HttpConnection.h"

namespace vantorel::service {

class HttpServer {
 public:
  explicit HttpServer(ConnectionServices services);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  bool UseCertificate(const std::string& certificateFile, const std::string& keyFile, std::string& error);
  // Port 0 takes any free port; the port bound, or 0 with the reason in `error`.
  int Bind(const std::string& host, int port, std::string& error);
  // Serves on `threads` threads, this one among them, until Stop.
  void Run(std::size_t threads);
  // Safe from any thread, also before Run, which then returns at once.
  void Stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vantorel::service
