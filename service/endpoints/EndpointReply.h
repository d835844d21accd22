#pragma once
// What an endpoint answers, before it goes on the wire, and the pieces every
// face-library endpoint shares: the token check and the reply's shape.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "service/store/ServiceError.h"
#include "service/library/TokenStore.h"

namespace vantorel::service {

struct EndpointReply {
  int httpStatus = 200;
  std::string body;     // JSON
  std::string outcome;  // for the log: the error code or OAuth error, "0" when all went well
};

// A request-level error: HTTP 200 with the error in the reply's body.
EndpointReply Failure(ServiceError error, std::string_view message, std::int64_t now);
EndpointReply Failure(ServiceError error, std::int64_t now);
// The storage failed: HTTP 500 with error_code 1.
EndpointReply StorageFailure(std::string_view message, std::int64_t now);
EndpointReply Success(std::string body);
// A failure outside the face library's envelope (the token endpoint, the
// transport): {"error": error, "error_description": description}.
EndpointReply ErrorDescriptionReply(int httpStatus, std::string_view error, std::string_view description);

// The reply to a request that `token` does not admit for `needed` at `now`;
// nothing when it admits it.
std::optional<EndpointReply> TokenRefusal(TokenStore& tokens, std::string_view token, ClientRight needed,
                                          std::int64_t now);

}  // namespace vantorel::service
