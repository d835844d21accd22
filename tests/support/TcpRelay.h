#pragma once
// A TCP relay on 127.0.0.1 with a random port that passes every connection
// through to a target port on 127.0.0.1, bytes untouched (TLS included).
// Changing the target drops the connections relayed so far, as a server
// that went away would: so a client keeps one address while the server
// behind it is stopped and another started.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vantorel::test {

class TcpRelay {
 public:
  explicit TcpRelay(unsigned short targetPort);
  TcpRelay(const TcpRelay&) = delete;
  TcpRelay& operator=(const TcpRelay&) = delete;
  ~TcpRelay();

  unsigned short port() const { return port_; }
  void SetTarget(unsigned short targetPort);
  // Stops listening, so that connections are refused, and drops the links.
  void Close();

 private:
  struct Link;

  void AcceptLoop();
  void DropLinks();

  int listener_ = -1;
  unsigned short port_ = 0;
  std::atomic<unsigned short> target_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<std::unique_ptr<Link>> links_;
  std::thread acceptor_;
};

}  // namespace vantorel::test
