#pragma once
// A request as the routes see it, and the reply they give, apart from the
// transport that carries them.
#include <string>
#include <utility>
#include <vector>

namespace vantorel::service {

struct HttpRequest {
  std::string method;
  std::string path;   // without the query
  std::string query;  // after '?', still percent-encoded
  std::string contentType;
  std::string body;
};

struct HttpReply {
  int status = 200;
  std::string body;  // JSON
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type and Content-Length
  std::string outcome;  // for the log: an error code or OAuth error, "-" when none applies
};

inline constexpr const char* kJsonContentType = "application/json;charset=utf-8";

}  // namespace vantorel::service
