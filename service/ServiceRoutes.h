#pragma once
// The service's HTTP surface at a glance: which method and path go to which
// endpoint, and which of them do face work.
#include <functional>
#include <string_view>
#include <vector>

#include "service/FaceEndpoints.h"
#include "service/HttpMessage.h"
#include "service/LibraryEndpoints.h"
#include "service/TokenEndpoint.h"

namespace vantorel::service {

// Face work runs on its own bounded pool; quick work where the request was read.
enum class RouteWork { Quick, Face };

struct Route {
  std::string_view method;
  std::string_view path;
  RouteWork work;
  std::function<HttpReply(const HttpRequest&)> handle;
};

class ServiceRoutes {
 public:
  ServiceRoutes(TokenEndpoint& token, FaceEndpoints& faces, LibraryEndpoints& library);

  // Nothing for a method and path the service does not serve.
  const Route* Find(std::string_view method, std::string_view path) const;

 private:
  std::vector<Route> routes_;
};

// The reply for failures the transport answers itself (unknown path, bodies
// too large or without a length, heads too large, a busy service): the
// usual {"error", "error_description"} JSON body.
HttpReply TransportErrorReply(int status);

}  // namespace vantorel::service
