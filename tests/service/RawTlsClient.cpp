/*
 * Implements the raw test connection. Open makes a loopback TCP socket and StartTls can wrap it in
 * an OpenSSL session; after that, Send and the reads go through TLS when tls_ is set and through
 * the bare socket otherwise. ReadReply and ClosedWithin both loop over ReadSome against one
 * deadline, so the total wait stays within the time given. The destructor releases the session,
 * then the context, then the socket. The move constructor empties the source, so only one object
 * releases them.
 */
#include "tests/service/RawTlsClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace vantorel::service::testing {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Gives the whole reply's size as the head up to the blank line plus its Content-Length. For
// example, a blank line found at index 100 with "Content-Length: 5" gives 100 + 4 + 5 = 109. It
// gives nothing while the head is incomplete, and a body length of 0 when the field is absent or
// appears only after the head. The field name is matched with exactly this spelling and case; 16
// is its length.
std::optional<std::size_t> ExpectedLength(const std::string& received) {
  const std::size_t headEnd = received.find("\r\n\r\n");
  if (headEnd == std::string::npos) return std::nullopt;
  std::size_t length = 0;
  const std::size_t field = received.find("Content-Length: ");
  if (field != std::string::npos && field < headEnd) length = std::strtoul(received.c_str() + field + 16, nullptr, 10);
  return headEnd + 4 + length;
}

}  // namespace

std::optional<RawConnection> RawConnection::Open(int port) {
  // Returns nothing when no socket can be made or the connect fails, closing the socket in the
  // second case so no descriptor is left open.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return RawConnection(fd);
}

RawConnection::RawConnection(RawConnection&& other) noexcept
    : socket_(other.socket_), context_(other.context_), tls_(other.tls_) {
  other.socket_ = -1;
  other.context_ = nullptr;
  other.tls_ = nullptr;
}

RawConnection::~RawConnection() {
  if (tls_) SSL_free(tls_);
  if (context_) SSL_CTX_free(context_);
  if (socket_ >= 0) ::close(socket_);
}

bool RawConnection::StartTls(const std::string& caFile, const TlsOffer& offer) {
  context_ = SSL_CTX_new(TLS_client_method());
  // Old protocols and weak suites are offered only when a test asks for them.
  SSL_CTX_set_security_level(context_, 0);
  // Without auto-retry, SSL_read can return with SSL_ERROR_WANT_READ after a record that carried
  // no data, which ReadSome handles by polling again.
  SSL_CTX_clear_mode(context_, SSL_MODE_AUTO_RETRY);
  SSL_CTX_set_min_proto_version(context_, offer.minVersion);
  SSL_CTX_set_max_proto_version(context_, offer.maxVersion);
  if (!offer.tls12Suites.empty()) SSL_CTX_set_cipher_list(context_, offer.tls12Suites.c_str());
  SSL_CTX_load_verify_locations(context_, caFile.c_str(), nullptr);
  // Peer verification uses only the CA file loaded above, and SSL_set1_host below also requires
  // the certificate to name localhost.
  SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
  tls_ = SSL_new(context_);
  SSL_set_fd(tls_, socket_);
  SSL_set_tlsext_host_name(tls_, "localhost");
  SSL_set1_host(tls_, "localhost");
  // Clears the error queue so the reason read after a failed SSL_connect belongs to this handshake
  // and not to an earlier call.
  ERR_clear_error();
  if (SSL_connect(tls_) == 1) return true;
  char reason[256];
  ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
  handshakeError_ = reason;
  return false;
}

bool RawConnection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // Writes can be partial, so the loop drops what was sent and retries the rest. MSG_NOSIGNAL
    // turns a closed peer into an error return instead of a SIGPIPE.
    const int sent = tls_ ? SSL_write(tls_, bytes.data(), static_cast<int>(bytes.size()))
                          : static_cast<int>(::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL));
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::optional<std::string> RawConnection::ReadSome(std::chrono::milliseconds wait) {
  const auto deadline = SteadyClock::now() + wait;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    // Bytes OpenSSL has already decrypted do not make the socket readable, so poll runs only when
    // none are pending; otherwise it would wait although data is there.
    if (!tls_ || SSL_pending(tls_) == 0) {
      pollfd ready{socket_, POLLIN, 0};
      // Time already used up and a poll timeout both give nothing, which callers treat as "still
      // open, nothing arrived".
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    }
    char buffer[16384];
    const long got = tls_ ? SSL_read(tls_, buffer, sizeof buffer) : ::recv(socket_, buffer, sizeof buffer, 0);
    if (got > 0) return std::string(buffer, static_cast<std::size_t>(got));
    // A record that carried no data (a session ticket, say): wait for more.
    if (tls_ && SSL_get_error(tls_, static_cast<int>(got)) == SSL_ERROR_WANT_READ) continue;
    // A zero or failed read other than WANT_READ counts as the end of the stream, so a reset reads
    // the same as an orderly close.
    return std::string();
  }
}

std::string RawConnection::ReadReply(std::chrono::milliseconds wait) {
  const auto deadline = SteadyClock::now() + wait;
  std::string received;
  while (SteadyClock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    const auto some = ReadSome(left);
    if (!some || some->empty()) break;
    received += *some;
    const auto expected = ExpectedLength(received);
    if (expected && received.size() >= *expected) break;
  }
  return received;
}

bool RawConnection::ClosedWithin(std::chrono::milliseconds wait) {
  const auto deadline = SteadyClock::now() + wait;
  while (SteadyClock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    const auto some = ReadSome(left);
    // Nothing within the time means the peer kept the connection open; data is dropped and the
    // loop reads on until an empty read shows the close.
    if (!some) return false;
    if (some->empty()) return true;
  }
  return false;
}

int StatusOf(std::string_view reply) {
  // Needs the "HTTP/1.1 " prefix and at least three more characters, then parses those three as
  // the status; atoi gives 0 for non-digits.
  if (reply.substr(0, 9) != "HTTP/1.1 " || reply.size() < 12) return 0;
  return std::atoi(std::string(reply.substr(9, 3)).c_str());
}

std::string BodyOf(std::string_view reply) {
  const std::size_t headEnd = reply.find("\r\n\r\n");
  return headEnd == std::string_view::npos ? std::string() : std::string(reply.substr(headEnd + 4));
}

}  // namespace vantorel::service::testing
