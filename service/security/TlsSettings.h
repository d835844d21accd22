#pragma once
// The server's TLS: 1.2 with ECDHE and AEAD suites only, 1.3 as OpenSSL
// offers it, nothing older (such clients hear a protocol_version alert).
#include <openssl/ssl.h>

#include <string>

namespace vantorel::service {

// Sets the protocol rules and loads the certificate chain and key; false
// with the reason in `error` when they cannot be used.
bool ConfigureServerTls(SSL_CTX* context, const std::string& certificateFile, const std::string& keyFile,
                        std::string& error);

}  // namespace vantorel::service
