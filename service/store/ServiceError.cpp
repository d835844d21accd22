/*
 * Gives each service error its default message text. The undecodable-picture message alone is
 * built at start, from the formats the picture decoder takes.
 */
#include "service/store/ServiceError.h"

#include <string>

#include "base/PictureDecoder.h"

namespace vantorel::service {
namespace {

// This string is kept at namespace scope, so the string_view returned for PictureUndecodable
// points at storage that lasts the whole run.
const std::string kUndecodableMessage = std::string("picture cannot be decoded; formats taken: ") + kPictureFormatsTaken;

}  // namespace

std::string_view DefaultMessageOf(ServiceError error) {
  switch (error) {
    // None, meaning no error, still has a message: "SUCCESS".
    case ServiceError::None: return "SUCCESS";
    case ServiceError::Internal: return "internal error, please try again";
    case ServiceError::TokenInvalid: return "access token invalid";
    case ServiceError::TokenExpired: return "access token expired";
    case ServiceError::MissingParameter: return "required parameter missing";
    case ServiceError::ParameterFormat: return "parameter format error";
    case ServiceError::NoFace: return "no face found in the picture";
    case ServiceError::PictureUndecodable: return kUndecodableMessage;
    case ServiceError::NoUserInGroups: return "no user registered in the searched groups";
    case ServiceError::GroupExists: return "group already exists";
    case ServiceError::GroupMissing: return "group does not exist";
    case ServiceError::UserMissing: return "user does not exist in the group";
    case ServiceError::FaceAlreadyRegistered: return "face already registered for this user";
    case ServiceError::FaceMissing: return "face does not exist for this user";
    case ServiceError::FaceTooBlurred: return "face too blurred";
    case ServiceError::UserFaceLimit: return "user already holds the largest number of faces";
    case ServiceError::OperationNotAllowed: return "this client may not use this operation";
  }
  // Reached only for a value outside the listed enumerators, since every case above returns.
  return "unknown error";
}

}  // namespace vantorel::service
