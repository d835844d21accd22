#pragma once
// The OAuth 2.0 token endpoint for the client-credentials grant.
#include <string>
#include <vector>

#include "service/ClientList.h"
#include "service/Clock.h"
#include "service/EndpointReply.h"
#include "service/TokenStore.h"

namespace vantorel::service {

struct TokenRequest {
  std::string grantType;
  std::string clientId;
  std::string clientSecret;
};

class TokenEndpoint {
 public:
  TokenEndpoint(TokenStore& tokens, std::vector<ClientPair> clients, Clock clock)
      : tokens_(tokens), clients_(std::move(clients)), clock_(std::move(clock)) {}

  // A token for a listed client; the error objects of RFC 6749 section 5.2
  // otherwise.
  EndpointReply Handle(const TokenRequest& request);

 private:
  bool IsListed(const TokenRequest& request) const;

  TokenStore& tokens_;
  std::vector<ClientPair> clients_;
  Clock clock_;
};

}  // namespace vantorel::service
