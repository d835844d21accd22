#pragma once
// What kept a request from being answered by the face service, told from
// how the exchange failed or from what came back, and the sentence that
// names it to the user.
#include "base/Text.h"
#include "platform/http/HttpApi.h"

namespace vantorel {

enum class ServiceFaultKind {
  None,                  // the face service answered; its reply says the rest
  Unreachable,           // nobody accepts connections at the address
  TimedOut,
  NotTheService,         // something answers there, but not as the face service
  CertificateUntrusted,
  CredentialsRefused,    // the token endpoint does not know the client id and secret
  TokenRefused,          // error_code 110 or 111: the access token is unknown or expired
  RequestRefused,        // the service's transport refused the request (busy, too large...)
};

struct ServiceFault {
  ServiceFaultKind kind = ServiceFaultKind::None;
  Text detail;  // what the reply said about it, when anything

  explicit operator bool() const { return kind != ServiceFaultKind::None; }
};

// The fault of a token request that yielded no token.
ServiceFault TokenReplyFault(http::SendFailure failure, int status, const Text& reply);
// The fault of a face or face library request.
ServiceFault FaceReplyFault(http::SendFailure failure, int status, const Text& reply);

// One Chinese sentence naming the fault and the service's address, without
// the fault's detail; empty for no fault.
Text DescribeServiceFault(const ServiceFault& fault, const Text& serviceAddress);

}  // namespace vantorel
