/*
 * Applies the server's protocol floor, TLS 1.2 suite list and options to an OpenSSL context. It
 * then loads the certificate chain and the key, and checks that they belong together.
 */
#include "service/security/TlsSettings.h"

namespace vantorel::service {
namespace {

// Forward secrecy and authenticated encryption; no CBC, no SHA-1 MACs.
constexpr const char* kTls12Suites =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:"
    "ECDHE-RSA-AES128-GCM-SHA256:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-RSA-CHACHA20-POLY1305";

}  // namespace

bool ConfigureServerTls(SSL_CTX* context, const std::string& certificateFile, const std::string& keyFile,
                        std::string& error) {
  // The suite list governs TLS 1.2 only; TLS 1.3 suites keep OpenSSL's defaults.
  const bool rules = SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) == 1 &&
                     SSL_CTX_set_cipher_list(context, kTls12Suites) == 1;
  // Server preference lets the order of kTls12Suites decide the suite.
  SSL_CTX_set_options(context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
  if (!rules) {
    error = "cannot set the TLS protocol rules";
    return false;
  }
  // check_private_key fails when the key does not match the certificate loaded before it.
  if (SSL_CTX_use_certificate_chain_file(context, certificateFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(context) != 1) {
    error = "cannot set up TLS with " + certificateFile;
    return false;
  }
  return true;
}

}  // namespace vantorel::service
