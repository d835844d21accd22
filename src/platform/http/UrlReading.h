#pragma once
// URLs as libcurl reads them. What depends on where a request really goes
// (whose CA to trust, whether a redirect keeps its origin, whether the
// service meant is the local one) is decided on this reading, so that it
// cannot differ from where libcurl connects.
#include <optional>
#include <string>

#include "platform/http/CurlHandles.h"

namespace vantorel::http {

// `url` parsed; an empty handle when libcurl refuses it.
CurlUrl ReadUrl(const std::string& url);
// One part of a parsed URL; nothing when it has none.
std::optional<std::string> UrlPart(CURLU* url, CURLUPart part);
// The host libcurl connects to for `url`: user parts, query and fragment
// left out, an IPv6 address in brackets, short IPv4 forms written out.
std::optional<std::string> UrlHost(const std::string& url);

}  // namespace vantorel::http
