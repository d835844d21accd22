/*
 * Parses a URL into a libcurl URL handle and reads single parts from it, copying each string
 * libcurl hands back into a std::string. UrlHost chains the two.
 */
#include "platform/http/UrlReading.h"

namespace vantorel::http {

CurlUrl ReadUrl(const std::string& url) {
  CurlUrl parsed(curl_url());
  // An empty handle means either libcurl could not allocate one or it rejected the URL, so callers
  // test only for emptiness.
  if (parsed && curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) parsed.reset();
  return parsed;
}

std::optional<std::string> UrlPart(CURLU* url, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, 0) != CURLUE_OK || value == nullptr) return std::nullopt;
  std::string result(value);
  // The part is allocated by libcurl and must go back through curl_free once copied.
  curl_free(value);
  return result;
}

std::optional<std::string> UrlHost(const std::string& url) {
  const CurlUrl parsed = ReadUrl(url);
  return parsed ? UrlPart(parsed.get(), CURLUPART_HOST) : std::nullopt;
}

}  // namespace vantorel::http
