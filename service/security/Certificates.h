#pragma once
// The service's own certificate authority and its server certificate for
// localhost and 127.0.0.1, made on first start and kept in the data folder;
// and the maker behind them, which the tests' throw-away authorities use too.
#include <optional>
#include <string>

namespace vantorel::service {

struct CertificateFiles {
  std::string caCertificate;      // ca.pem: what clients trust
  std::string serverCertificate;  // server.pem
  std::string serverKey;          // server-key.pem, mode 0600
};

// Reuses what the folder holds while it is valid; makes what is missing,
// renews a server certificate close to its end or not signed by the CA.
// Nothing on failure, with the reason in `error`.
std::optional<CertificateFiles> PrepareCertificates(const std::string& dataDir, std::string& error);

// A private key and the certificate for it, both in PEM form.
struct PemIdentity {
  std::string certificate;
  std::string key;
};

// A server certificate to make: whom it names (`names` in subjectAltName
// form, "DNS:localhost,IP:127.0.0.1") and when it holds, in seconds from now.
struct ServerCertificateRequest {
  std::string commonName;
  std::string names;
  long notBeforeSeconds;
  long notAfterSeconds;
};

// The server certificate the service makes for itself.
ServerCertificateRequest LoopbackServerCertificate();

// A new self-signed certificate authority with a fresh key. A `loopbackOnly`
// one, as the service's, can sign for localhost, 127.0.0.1 and ::1 alone.
std::optional<PemIdentity> MakeAuthority(const std::string& commonName, bool loopbackOnly);

// A fresh key and a server certificate for it, signed by `authority`.
std::optional<PemIdentity> MakeServerCertificate(const PemIdentity& authority, const ServerCertificateRequest& request);

}  // namespace vantorel::service
