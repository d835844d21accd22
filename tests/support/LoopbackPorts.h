#pragma once
// Loopback ports for tests of what a client does when nobody, or nobody
// useful, is at an address.
namespace vantorel::test {

// A loopback port nobody listens on: bound once, then let go.
int ClosedLoopbackPort();

// A loopback port that takes connections (they wait in the kernel's queue)
// and never answers, as a server that hangs.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  int port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace vantorel::test
