#pragma once
// The service's HTTP surface at a glance: which method and path go to which
// endpoint, and which of them do face work.
#include <string_view>
#include <vector>

#include "service/endpoints/FaceEndpoints.h"
#include "service/endpoints/LibraryEndpoints.h"
#include "service/endpoints/TokenEndpoint.h"
#include "service/library/Clock.h"
#include "service/transport/RouteTable.h"

namespace vantorel::service {

// The reply for failures the transport answers itself: the usual
// {"error", "error_description"} JSON body.
HttpReply TransportErrorReply(int status);

class ServiceRoutes : public RouteTable {
 public:
  // `tokens` screens the heads of requests with large bodies.
  ServiceRoutes(TokenStore& tokens, TokenEndpoint& token, FaceEndpoints& faces, LibraryEndpoints& library,
                Clock clock);

  const Route* Find(std::string_view method, std::string_view path) const override;
  HttpReply TransportError(int status) const override { return TransportErrorReply(status); }
  // The token endpoint's server_error; elsewhere the JSON envelope with error_code 1.
  HttpReply HandlerFailure(const Route& route) const override;

 private:
  std::vector<Route> routes_;
  Clock clock_;
};

}  // namespace vantorel::service
