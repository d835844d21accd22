#include "tests/support/TestCertificateAuthority.h"

#include <openssl/pem.h>

#include <stdexcept>

namespace vantorel::test {

namespace {

void Require(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(std::string("test CA: ") + what);
}

struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};

std::unique_ptr<BIO, BioDeleter> ReadingFrom(const std::string& pem) {
  return std::unique_ptr<BIO, BioDeleter>(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
}

// The server side of TLS with the certificate and key of `server`.
bool UseIdentity(SSL_CTX* context, const service::PemIdentity& server) {
  auto certificateText = ReadingFrom(server.certificate);
  auto keyText = ReadingFrom(server.key);
  X509* certificate = PEM_read_bio_X509(certificateText.get(), nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(keyText.get(), nullptr, nullptr, nullptr);
  const bool used = certificate && key && SSL_CTX_use_certificate(context, certificate) == 1 &&
                    SSL_CTX_use_PrivateKey(context, key) == 1;
  X509_free(certificate);
  EVP_PKEY_free(key);
  return used;
}

}  // namespace

TestCertificateAuthority::TestCertificateAuthority(const service::ServerCertificateRequest& server) {
  // Not restricted to loopback names, so that a certificate for another host
  // is refused for its name and not for the CA's constraints.
  const auto authority = service::MakeAuthority("Vantorel test CA", false);
  Require(authority.has_value(), "authority");
  const auto serverIdentity = service::MakeServerCertificate(*authority, server);
  Require(serverIdentity.has_value(), "server certificate");
  caPem_ = authority->certificate;
  context_.reset(SSL_CTX_new(TLS_server_method()));
  Require(context_ && UseIdentity(context_.get(), *serverIdentity), "server context");
}

TestCertificateAuthority::~TestCertificateAuthority() = default;

}  // namespace vantorel::test
