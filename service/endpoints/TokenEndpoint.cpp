/*
 * Answers token requests in a fixed order of checks. It needs a grant type, authenticates the
 * client against the store's list, requires the client_credentials grant, then stores a new token.
 * The first failed check sets the OAuth error object of the reply.
 */
#include "service/endpoints/TokenEndpoint.h"

#include "service/security/Crypto.h"
#include "service/endpoints/JsonWriter.h"

namespace vantorel::service {
namespace {

constexpr int kHttpBadRequest = 400;
constexpr int kHttpUnauthorized = 401;
constexpr int kHttpServerError = 500;

// Members in a fixed order: clients have been known to read the token by
// position, expecting another member after it.
std::string TokenReply(const std::string& accessToken) {
  // Only the access token comes from the store; the other random values are made for this reply
  // alone.
  return WriteJson({{"refresh_token", RandomHex(32)},
                    {"expires_in", kTokenLifetimeSeconds},
                    {"scope", "face_search face_register"},
                    {"session_key", RandomHex(32)},
                    {"access_token", accessToken},
                    {"session_secret", RandomHex(16)}});
}

}  // namespace

EndpointReply TokenEndpoint::Handle(const TokenRequest& request) {
  if (request.grantType.empty()) return ErrorDescriptionReply(kHttpBadRequest, "invalid_request", "grant_type is missing");
  const ClientCheck client = tokens_.FindClient(request.clientId, request.clientSecret);
  if (!client.readable) return ErrorDescriptionReply(kHttpServerError, "server_error", "the client list could not be read");
  if (!client.listed) return ErrorDescriptionReply(kHttpUnauthorized, "invalid_client", "unknown client or wrong client secret");
  // The grant's value is checked only after the client is authenticated, so an unknown client
  // asking for another grant gets invalid_client, not unsupported_grant_type.
  if (request.grantType != "client_credentials")
    return ErrorDescriptionReply(kHttpBadRequest, "unsupported_grant_type", "only client_credentials is supported");
  const auto token = tokens_.Issue(request.clientId, clock_());
  if (!token) return ErrorDescriptionReply(kHttpServerError, "server_error", "the token could not be stored");
  return {200, TokenReply(*token), "0"};
}

}  // namespace vantorel::service
