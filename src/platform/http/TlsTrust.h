#pragma once
// Which certificate authorities a TLS request trusts: the system bundle (or
// the one SSL_CERT_FILE names) and, for loopback hosts only, the local face
// service's own CA when its file exists.
#include <string>
#include <string_view>

#include <curl/curl.h>

namespace vantorel::http {

// 127.0.0.0/8, ::1 and "localhost" (any letter case).
bool IsLoopbackHost(std::string_view host);
// Whether `url`'s host is one, as libcurl reads the URL it will connect to.
bool IsLoopbackUrl(const std::string& url);

// $SSL_CERT_FILE when set and not empty, else the system bundle.
std::string TrustedBundlePath();
// A file of the local service's data folder (base/DataFolder.h), e.g.
// "ca.pem"; empty when there is no such folder.
std::string LocalServiceFilePath(std::string_view name);

// Sets libcurl's CA options for a request to `host`.
void ApplyTrust(CURL* easy, std::string_view host);

}  // namespace vantorel::http
