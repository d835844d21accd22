/*
 * Keeps a local certificate authority and a loopback server certificate as PEM files in a data
 * directory, and also makes either kind from PEM text. Identity pairs an owned key with its
 * certificate. MakeIdentity builds both for NewAuthority and NewServer, ToPem and FromPem convert
 * an identity to and from text, and SaveIdentity and LoadIdentity move it through files.
 * PrepareCertificates settles the authority before the server certificate, because a new authority
 * makes the old server certificate fail the signature check, and that forces a new one.
 */
#include "service/security/Certificates.h"

#include <sys/stat.h>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "base/FileReading.h"
#include "base/FileWriting.h"

namespace vantorel::service {
namespace {

// Lets unique_ptr release each OpenSSL object with its own free function.
template <auto Free>
struct Deleter {
  template <class T>
  void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free>>;
using BignumPtr = std::unique_ptr<BIGNUM, Deleter<BN_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;

constexpr char kServiceAuthorityName[] = "Vantorel local face service CA";
constexpr long kDaySeconds = 24 * 60 * 60;
constexpr long kCaDays = 3650;
constexpr long kServerDays = 397;
// A server certificate with less time left than this is replaced at start.
constexpr long kRenewDays = 30;

// Certificates can be read by anyone; key files only by their owner.
constexpr mode_t kPublicMode = 0644;
constexpr mode_t kPrivateMode = 0600;

struct Identity {
  KeyPtr key;
  CertPtr certificate;
};

std::string BioText(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  // A memory BIO's data carries no terminator, so the reported size bounds the copy.
  return std::string(data, static_cast<std::size_t>(size));
}

std::optional<PemIdentity> ToPem(const Identity& identity) {
  BioPtr certificate(BIO_new(BIO_s_mem()));
  BioPtr key(BIO_new(BIO_s_mem()));
  if (!certificate || !key || !PEM_write_bio_X509(certificate.get(), identity.certificate.get()) ||
      !PEM_write_bio_PrivateKey(key.get(), identity.key.get(), nullptr, nullptr, 0, nullptr, nullptr))
    return std::nullopt;
  return PemIdentity{BioText(certificate.get()), BioText(key.get())};
}

// The key and certificate of `pem`, when both are there and belong together.
std::optional<Identity> FromPem(const PemIdentity& pem) {
  BioPtr certificate(BIO_new_mem_buf(pem.certificate.data(), static_cast<int>(pem.certificate.size())));
  BioPtr key(BIO_new_mem_buf(pem.key.data(), static_cast<int>(pem.key.size())));
  if (!certificate || !key) return std::nullopt;
  Identity identity{KeyPtr(PEM_read_bio_PrivateKey(key.get(), nullptr, nullptr, nullptr)),
                    CertPtr(PEM_read_bio_X509(certificate.get(), nullptr, nullptr, nullptr))};
  // A key and a certificate that do not match are refused, as if either were missing.
  if (!identity.key || !identity.certificate || X509_check_private_key(identity.certificate.get(), identity.key.get()) != 1)
    return std::nullopt;
  return identity;
}

bool SaveIdentity(const Identity& identity, const std::string& certificatePath, const std::string& keyPath) {
  const auto pem = ToPem(identity);
  std::string error;
  // The key is written first; if that write fails, the certificate is left untouched and the error
  // text is dropped.
  return pem && WriteFileWhole(keyPath, pem->key, kPrivateMode, ExistingFile::Replace, error) &&
         WriteFileWhole(certificatePath, pem->certificate, kPublicMode, ExistingFile::Replace, error);
}

std::optional<Identity> LoadIdentity(const std::string& certificatePath, const std::string& keyPath) {
  auto certificate = ReadWholeFile(certificatePath);
  auto key = ReadWholeFile(keyPath);
  if (!certificate || !key) return std::nullopt;
  return FromPem({std::move(*certificate), std::move(*key)});
}

bool AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // Extensions are added in list order, so for a self-signed certificate, whose issuer is itself,
  // the subject key identifier is already present when the authority key identifier is derived.
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  ExtensionPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
  return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

struct CertificateRequest {
  std::string commonName;
  long notBeforeSeconds;
  long notAfterSeconds;
  std::vector<std::pair<int, std::string>> extensions;
};

// A new key and a certificate for it, signed by `issuer` (self-signed when absent).
std::optional<Identity> MakeIdentity(const CertificateRequest& request, const Identity* issuer) {
  Identity made{KeyPtr(EVP_EC_gen("P-256")), CertPtr(X509_new())};
  X509* certificate = made.certificate.get();
  BignumPtr serial(BN_new());
  // The && chain stops at the first failed step. Version 2 is X.509 v3. The random serial has at
  // most 127 bits and so stays positive. The validity times are offsets in seconds from now.
  bool ok = made.key && certificate && serial && X509_set_version(certificate, 2) &&
            BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) &&
            BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate)) &&
            X509_gmtime_adj(X509_getm_notBefore(certificate), request.notBeforeSeconds) &&
            X509_gmtime_adj(X509_getm_notAfter(certificate), request.notAfterSeconds) &&
            X509_set_pubkey(certificate, made.key.get()) &&
            X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*>(request.commonName.c_str()), -1, -1, 0);
  X509* issuerCertificate = issuer ? issuer->certificate.get() : certificate;
  EVP_PKEY* issuerKey = issuer ? issuer->key.get() : made.key.get();
  // For a self-signed certificate the issuer name is its own subject, which was set just above.
  ok = ok && X509_set_issuer_name(certificate, X509_get_subject_name(issuerCertificate));
  for (const auto& [nid, value] : request.extensions)
    ok = ok && AddExtension(certificate, issuerCertificate, nid, value.c_str());
  ok = ok && X509_sign(certificate, issuerKey, EVP_sha256()) > 0;
  if (!ok) return std::nullopt;
  return made;
}

// The authority starts a day in the past, so a clock up to a day behind still accepts it. It lasts
// kCaDays, and pathlen:0 lets it sign only end certificates.
std::optional<Identity> NewAuthority(const std::string& commonName, bool loopbackOnly) {
  CertificateRequest request{commonName,
                             -kDaySeconds,
                             kCaDays * kDaySeconds,
                             {{NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
                              {NID_key_usage, "critical,keyCertSign,cRLSign"},
                              {NID_subject_key_identifier, "hash"},
                              {NID_authority_key_identifier, "keyid:always"}}};
  // Its key can sign for this machine's loopback names and nothing else.
  if (loopbackOnly)
    request.extensions.emplace_back(NID_name_constraints,
                                    "critical,permitted;DNS:localhost,permitted;IP:127.0.0.1/255.255.255.255,"
                                    "permitted;IP:::1/ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff");
  return MakeIdentity(request, nullptr);
}

std::optional<Identity> NewServer(const Identity& authority, const ServerCertificateRequest& request) {
  return MakeIdentity({request.commonName,
                       request.notBeforeSeconds,
                       request.notAfterSeconds,
                       {{NID_basic_constraints, "critical,CA:FALSE"},
                        {NID_key_usage, "critical,digitalSignature,keyEncipherment"},
                        {NID_ext_key_usage, "serverAuth"},
                        {NID_subject_alt_name, request.names},
                        {NID_subject_key_identifier, "hash"},
                        {NID_authority_key_identifier, "keyid:always"}}},
                      &authority);
}

// True when the certificate still holds `days` from now: with 30 days asked and 20 left, it is
// false.
bool ValidFor(const Identity& identity, long days) {
  std::time_t until = std::time(nullptr) + days * kDaySeconds;
  return X509_cmp_time(X509_get0_notAfter(identity.certificate.get()), &until) > 0;
}

bool SignedBy(const Identity& server, const Identity& authority) {
  // Checks the signature against the authority's key, so a certificate from an earlier authority
  // fails.
  return X509_verify(server.certificate.get(), authority.key.get()) == 1;
}

}  // namespace

std::optional<CertificateFiles> PrepareCertificates(const std::string& dataDir, std::string& error) {
  const CertificateFiles files{dataDir + "/ca.pem", dataDir + "/server.pem", dataDir + "/server-key.pem"};
  const std::string caKey = dataDir + "/ca-key.pem";
  auto authority = LoadIdentity(files.caCertificate, caKey);
  // The authority is also remade when it has less than kServerDays left, so a server certificate
  // issued now never outlives it.
  if (!authority || !ValidFor(*authority, kServerDays)) {
    authority = NewAuthority(kServiceAuthorityName, true);
    if (!authority || !SaveIdentity(*authority, files.caCertificate, caKey)) {
      error = "cannot create the certificate authority in " + dataDir;
      return std::nullopt;
    }
  }
  auto server = LoadIdentity(files.serverCertificate, files.serverKey);
  // Missing, unreadable or mismatched files, fewer than kRenewDays left, or a different issuer all
  // lead to a new server certificate.
  if (!server || !ValidFor(*server, kRenewDays) || !SignedBy(*server, *authority)) {
    server = NewServer(*authority, LoopbackServerCertificate());
    if (!server || !SaveIdentity(*server, files.serverCertificate, files.serverKey)) {
      error = "cannot create the server certificate in " + dataDir;
      return std::nullopt;
    }
  }
  return files;
}

ServerCertificateRequest LoopbackServerCertificate() {
  return {"localhost", "DNS:localhost,IP:127.0.0.1,IP:::1", -kDaySeconds, kServerDays * kDaySeconds};
}

std::optional<PemIdentity> MakeAuthority(const std::string& commonName, bool loopbackOnly) {
  const auto made = NewAuthority(commonName, loopbackOnly);
  return made ? ToPem(*made) : std::nullopt;
}

std::optional<PemIdentity> MakeServerCertificate(const PemIdentity& authority, const ServerCertificateRequest& request) {
  // Gives nothing when the authority's PEM text does not parse or its key and certificate do not
  // match.
  const auto issuer = FromPem(authority);
  const auto made = issuer ? NewServer(*issuer, request) : std::nullopt;
  return made ? ToPem(*made) : std::nullopt;
}

}  // namespace vantorel::service
