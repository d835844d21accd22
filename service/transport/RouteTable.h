#pragma once
// What the transport serves: which method and path go to which handler, and
// the replies for failures the transport answers itself.
#include <functional>
#include <optional>
#include <string_view>

#include "service/transport/HttpMessage.h"

namespace vantorel::service {

// Face work runs on its own bounded queue; quick work where the request was read.
enum class RouteWork { Quick, Face };

struct Route {
  std::string_view method;
  std::string_view path;
  RouteWork work;
  std::function<HttpReply(const HttpRequest&)> handle;
  // A POST with neither Content-Length nor chunked encoding is read as
  // having no body (its input is in the query) instead of refused with 411.
  bool lengthOptional = false;
  // What the head alone tells, given the query: a refusal, or nothing to
  // read the body and handle the request. Asked before a large body is read.
  std::function<std::optional<HttpReply>(std::string_view query)> screen;
};

class RouteTable {
 public:
  virtual ~RouteTable() = default;
  // Nothing for a method and path the service does not serve.
  virtual const Route* Find(std::string_view method, std::string_view path) const = 0;
  // The reply for a request the transport refuses itself with `status`
  // (unknown path, bodies too large or without a length, heads too large,
  // a busy service).
  virtual HttpReply TransportError(int status) const = 0;
  // The reply for a request of `route` whose handler failed unexpectedly.
  virtual HttpReply HandlerFailure(const Route& route) const = 0;
};

}  // namespace vantorel::service
