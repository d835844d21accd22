/*
 * Picks the CA set for each TLS hop. It uses the bundle path from TrustedBundlePath, or, for
 * loopback hosts whose data folder holds ca.pem, that bundle and the local CA joined into one
 * in-memory blob.
 */
#include "platform/http/TlsTrust.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <optional>

#include "base/DataFolder.h"
#include "base/FileReading.h"
#include "base/TextOps.h"
#include "platform/http/UrlReading.h"

namespace vantorel::http {

namespace {

constexpr const char* kSystemBundle = "/etc/ssl/certs/ca-certificates.crt";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

bool IsLoopbackHost(std::string_view host) {
  // A bracketed IPv6 literal such as "[::1]" is unwrapped before parsing.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (EqualsIgnoreCase(std::string(host), "localhost")) return true;
  std::string address(host);
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

std::string TrustedBundlePath() {
  std::string fromEnvironment = Environment("SSL_CERT_FILE");
  return fromEnvironment.empty() ? std::string(kSystemBundle) : fromEnvironment;
}

bool IsLoopbackUrl(const std::string& url) {
  const std::optional<std::string> host = UrlHost(url);
  return host && IsLoopbackHost(*host);
}

std::string LocalServiceFilePath(std::string_view name) {
  const std::string folder = DataFolderOfThisUser();
  return folder.empty() ? std::string() : folder + "/" + std::string(name);
}

void ApplyTrust(CURL* easy, std::string_view host) {
  // The bundle replaces libcurl's built-in CA folder, so SSL_CERT_FILE is all
  // that is trusted when it is set.
  curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
  std::string bundlePath = TrustedBundlePath();
  std::optional<std::string> localCa;
  if (IsLoopbackHost(host)) localCa = ReadWholeFile(LocalServiceFilePath("ca.pem"));
  if (!localCa) {
    // Each branch clears the other branch's option, because the easy handle keeps whichever one
    // was set on an earlier hop.
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAINFO, bundlePath.c_str());
    return;
  }
  // If the bundle cannot be read, only the local CA is trusted.
  std::string pem = ReadWholeFile(bundlePath).value_or(std::string());
  pem.append("\n").append(*localCa);
  // CURL_BLOB_COPY makes libcurl copy the bytes, so pem may go out of scope after the call.
  curl_blob blob{pem.data(), pem.size(), CURL_BLOB_COPY};
  curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
}

}  // namespace vantorel::http
