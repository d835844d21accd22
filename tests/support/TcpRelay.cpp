#include "tests/support/TcpRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace vantorel::test {
namespace {

sockaddr_in Loopback(unsigned short port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Copies what one side sent to the other; false once either side is done.
// A side that hung up must not end the test with SIGPIPE.
bool Pass(int from, int to) {
  std::array<char, 16384> buffer;
  const ssize_t got = read(from, buffer.data(), buffer.size());
  if (got <= 0) return false;
  for (ssize_t sent = 0; sent < got;) {
    const ssize_t wrote = send(to, buffer.data() + sent, static_cast<std::size_t>(got - sent), MSG_NOSIGNAL);
    if (wrote <= 0) return false;
    sent += wrote;
  }
  return true;
}

}  // namespace

// One relayed connection: the client's socket, the target's, and the thread
// that copies between them until either closes or the link is dropped.
struct TcpRelay::Link {
  int client;
  int server;
  std::thread pump;

  Link(int clientSocket, int serverSocket) : client(clientSocket), server(serverSocket) {
    pump = std::thread([this] {
      std::array<pollfd, 2> sides{{{client, POLLIN, 0}, {server, POLLIN, 0}}};
      while (poll(sides.data(), sides.size(), -1) > 0) {
        if (sides[0].revents && !Pass(client, server)) break;
        if (sides[1].revents && !Pass(server, client)) break;
      }
      shutdown(client, SHUT_RDWR);
      shutdown(server, SHUT_RDWR);
    });
  }
  ~Link() {
    shutdown(client, SHUT_RDWR);
    shutdown(server, SHUT_RDWR);
    pump.join();
    close(client);
    close(server);
  }
};

TcpRelay::TcpRelay(unsigned short targetPort) : target_(targetPort) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 16) != 0) return;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

TcpRelay::~TcpRelay() { Close(); }

void TcpRelay::Close() {
  stopping_ = true;
  if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
  if (listener_ >= 0) close(listener_);
  listener_ = -1;
  DropLinks();
}

void TcpRelay::SetTarget(unsigned short targetPort) {
  target_ = targetPort;
  DropLinks();
}

void TcpRelay::DropLinks() {
  std::vector<std::unique_ptr<Link>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(links_);
  }
}

// A connection the target refuses is closed at once, as a refused one would be.
void TcpRelay::AcceptLoop() {
  while (!stopping_) {
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in target = Loopback(target_);
    if (connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
      close(server);
      close(client);
      continue;
    }
    std::lock_guard lock(mutex_);
    links_.push_back(std::make_unique<Link>(client, server));
  }
}

}  // namespace vantorel::test
