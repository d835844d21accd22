#pragma once
// A throw-away certificate authority made at test time by the service's own
// certificate maker, with a server certificate it signed: by default the one
// the service makes for itself (localhost, 127.0.0.1, ::1); tests that want
// an expired one, or one for another host, ask for it.
#include <memory>
#include <string>

#include <openssl/ssl.h>

#include "service/security/Certificates.h"

namespace vantorel::test {

class TestCertificateAuthority {
 public:
  explicit TestCertificateAuthority(
      const service::ServerCertificateRequest& server = service::LoopbackServerCertificate());
  ~TestCertificateAuthority();
  TestCertificateAuthority(const TestCertificateAuthority&) = delete;
  TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

  // The CA certificate in PEM form, to trust.
  const std::string& caPem() const { return caPem_; }
  // A server context with the signed certificate and its key.
  SSL_CTX* serverContext() const { return context_.get(); }

 private:
  struct ContextDeleter {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
  };
  std::string caPem_;
  std::unique_ptr<SSL_CTX, ContextDeleter> context_;
};

}  // namespace vantorel::test
