#pragma once
// A bare client for the service's transport tests: a plain TCP socket to
// 127.0.0.1, optionally TLS with chosen protocol versions and suites, and
// raw bytes both ways, so tests can send what no well-behaved client would.
#include <openssl/ssl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel::service::testing {

struct TlsOffer {
  int minVersion = TLS1_2_VERSION;
  int maxVersion = TLS1_3_VERSION;
  std::string tls12Suites;  // empty: OpenSSL's defaults
};

class RawConnection {
 public:
  // A TCP connection, no TLS yet; nothing when it cannot connect.
  static std::optional<RawConnection> Open(int port);
  ~RawConnection();
  RawConnection(RawConnection&& other) noexcept;
  RawConnection& operator=(RawConnection&&) = delete;

  // Handshakes trusting only `caFile`; false with OpenSSL's reason in handshakeError().
  bool StartTls(const std::string& caFile, const TlsOffer& offer = {});
  const std::string& handshakeError() const { return handshakeError_; }

  bool Send(std::string_view bytes);
  // What arrives until one whole reply (head and Content-Length body) is in,
  // the peer closes, or `wait` passes.
  std::string ReadReply(std::chrono::milliseconds wait);
  // True when the peer closes (or resets) within `wait`; anything it sends is dropped.
  bool ClosedWithin(std::chrono::milliseconds wait);

 private:
  explicit RawConnection(int socket) : socket_(socket) {}
  // Some bytes, empty at the end of the stream, nothing when `wait` passed first.
  std::optional<std::string> ReadSome(std::chrono::milliseconds wait);

  int socket_ = -1;
  SSL_CTX* context_ = nullptr;
  SSL* tls_ = nullptr;
  std::string handshakeError_;
};

// The HTTP status of a raw reply, 0 when there is none.
int StatusOf(std::string_view reply);
// The reply's body: what follows the blank line after the head.
std::string BodyOf(std::string_view reply);

}  // namespace vantorel::service::testing
