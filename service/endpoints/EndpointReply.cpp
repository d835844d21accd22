/*
 * Builds the EndpointReply values that endpoints return. Face-library failures are HTTP 200 with
 * the error in the body and its numeric code as the log outcome. Storage failures are the same but
 * HTTP 500. Successes log "0", and OAuth-style errors log the error name. TokenRefusal turns a
 * token check into one of these failures, so an endpoint can return before it reads its body.
 */
#include "service/endpoints/EndpointReply.h"

#include "service/endpoints/FaceReply.h"
#include "service/endpoints/JsonWriter.h"

namespace vantorel::service {

EndpointReply Failure(ServiceError error, std::string_view message, std::int64_t now) {
  // The outcome is the error's decimal code as text, so the log records the same number the body
  // carries in error_code.
  return {200, ErrorReply(error, message, now), std::to_string(CodeOf(error))};
}

EndpointReply Failure(ServiceError error, std::int64_t now) { return Failure(error, DefaultMessageOf(error), now); }

EndpointReply StorageFailure(std::string_view message, std::int64_t now) {
  EndpointReply failure = Failure(ServiceError::Internal, message, now);
  // The status is raised after the body is built, so a 500 still carries the face-library envelope
  // with the Internal code.
  failure.httpStatus = 500;
  return failure;
}

EndpointReply Success(std::string body) { return {200, std::move(body), "0"}; }

EndpointReply ErrorDescriptionReply(int httpStatus, std::string_view error, std::string_view description) {
  return {httpStatus, WriteJson({{"error", error}, {"error_description", description}}), std::string(error)};
}

namespace {

std::optional<ServiceError> TokenProblem(TokenStore& tokens, std::string_view token, ClientRight needed,
                                         std::int64_t now) {
  const TokenCheck check = tokens.Check(token, now);
  switch (check.state) {
    case TokenState::Valid:
      // A valid token still fails if its rights share no bit with `needed`.
      if (!(check.rights & needed)) return ServiceError::OperationNotAllowed;
      return std::nullopt;
    case TokenState::Expired: return ServiceError::TokenExpired;
    case TokenState::Unknown: return ServiceError::TokenInvalid;
    // An unreadable store yields the Internal error, but through Failure, so the reply is HTTP
    // 200.
    case TokenState::Unreadable: return ServiceError::Internal;
  }
  // Reached only for a state value outside the enumerators above.
  return ServiceError::TokenInvalid;
}

}  // namespace

std::optional<EndpointReply> TokenRefusal(TokenStore& tokens, std::string_view token, ClientRight needed,
                                          std::int64_t now) {
  // The refusal uses the error's default message.
  if (const auto problem = TokenProblem(tokens, token, needed, now)) return Failure(*problem, now);
  return std::nullopt;
}

}  // namespace vantorel::service
