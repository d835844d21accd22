#include "tests/support/LoopbackPorts.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantorel::test {
namespace {

// A TCP socket bound to a free loopback port, and the port.
int BoundSocket(int& port) {
  const int bound = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(bound, reinterpret_cast<sockaddr*>(&address), length);
  getsockname(bound, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return bound;
}

}  // namespace

int ClosedLoopbackPort() {
  int port = 0;
  close(BoundSocket(port));
  return port;
}

SilentListener::SilentListener() {
  socket_ = BoundSocket(port_);
  // Nothing ever accepts, so with a backlog of 16 connections complete in the kernel and then
  // wait.
  listen(socket_, 16);
}

SilentListener::~SilentListener() { close(socket_); }

}  // namespace vantorel::test
