/*
 * Every endpoint takes the same path. It reads the clock once, checks the access token for a right
 * (search, or register for AddUser), and parses the body into a request or a RequestProblem. Then
 * it has the recognizer describe the picture, consults the descriptor index or the face library,
 * and builds the reply. Each failure returns at once as a Failure, which is HTTP 200; only a
 * storage failure in AddUser gives HTTP 500. Face tokens come from a SHA-256 of the picture bytes,
 * so sending the same picture again yields the same tokens.
 */
#include "service/endpoints/FaceEndpoints.h"

#include <algorithm>
#include <future>
#include <optional>
#include <variant>

#include "base/PictureEncoder.h"
#include "service/security/Crypto.h"
#include "service/endpoints/FaceReply.h"
#include "service/endpoints/FaceRequest.h"

namespace vantorel::service {
namespace {

// Used by MultiSearch only when faces were found and the groups held users, but no face kept a
// user at or above the threshold.
constexpr std::string_view kNoFaceMatchedMessage = "no face in the picture matches a user of the searched groups";

// Thumbnails are the upright face the descriptor saw, 150 pixels square:
// small enough to list many, sharp enough to tell a wrong face.
constexpr int kThumbnailQuality = 80;

// Only Found yields no problem. A status outside the enumerators falls through to
// PictureUndecodable.
std::optional<ServiceError> FaceProblem(FaceStatus status) {
  switch (status) {
    case FaceStatus::Found: return std::nullopt;
    case FaceStatus::Undecodable: return ServiceError::PictureUndecodable;
    case FaceStatus::NoFace: return ServiceError::NoFace;
    case FaceStatus::TooBlurred: return ServiceError::FaceTooBlurred;
  }
  return ServiceError::PictureUndecodable;
}

// Names the picture: the same bytes always get the same token.
std::string FaceTokenOf(const Bytes& picture) {
  // The first 32 hex characters of the SHA-256 of the raw bytes, which is 128 bits of the digest.
  return Sha256Hex(std::string_view(reinterpret_cast<const char*>(picture.data()), picture.size())).substr(0, 32);
}

// Names a face of a multi-search or a detect: the largest gets the picture's token, as
// a search of the picture names it; the others one made from it.
std::string FaceTokenOf(const std::string& pictureToken, std::size_t face) {
  // Index 0 reuses the picture's token, the one Search would give. Face 1 gets the first 32 hex
  // characters of Sha256Hex(pictureToken + "/1"), and so on.
  return face == 0 ? pictureToken : Sha256Hex(pictureToken + "/" + std::to_string(face)).substr(0, 32);
}

}  // namespace

EndpointReply FaceEndpoints::Search(std::string_view accessToken, std::string_view body) {
  // One reading of the clock serves both the token's expiry check and the reply's timestamp.
  const std::int64_t now = clock_();
  // The token is checked before the body is parsed, so a refused caller never costs a Base64
  // decode or a recognition.
  if (auto refusal = TokenRefusal(tokens_, accessToken, kRightSearch, now)) return *refusal;
  auto parsed = ParseSearchRequest(body);
  if (auto* problem = std::get_if<RequestProblem>(&parsed)) return Failure(problem->error, problem->message, now);
  const auto& request = std::get<SearchRequest>(parsed);
  const FaceDescription face = recognizer_.Describe(request.picture, request.quality);
  if (auto problem = FaceProblem(face.status)) return Failure(*problem, now);
  // maxUsers arrives already bounded by the parser, so the cast to size_t sees a positive value.
  const auto users = index_.Search(request.groups, face.descriptor, recognizer_,
                                   static_cast<std::size_t>(request.maxUsers));
  // An empty result counts as a failure here. Search applies no match threshold, unlike
  // MultiSearch.
  if (users.empty()) return Failure(ServiceError::NoUserInGroups, now);
  return Success(SearchReply(FaceTokenOf(request.picture), users, now));
}

EndpointReply FaceEndpoints::MultiSearch(std::string_view accessToken, std::string_view body) {
  const std::int64_t now = clock_();
  if (auto refusal = TokenRefusal(tokens_, accessToken, kRightSearch, now)) return *refusal;
  auto parsed = ParseMultiSearchRequest(body);
  if (auto* problem = std::get_if<RequestProblem>(&parsed)) return Failure(problem->error, problem->message, now);
  const auto& request = std::get<SearchRequest>(parsed);
  // DescribeFaces returns at most maxFaces faces.
  const FacesDescription found = recognizer_.DescribeFaces(request.picture, request.quality, request.maxFaces);
  if (auto problem = FaceProblem(found.status)) return Failure(*problem, now);
  const std::string pictureToken = FaceTokenOf(request.picture);
  std::vector<FaceMatches> faces;
  bool anyMatch = false;
  for (const FaceDescription& face : found.faces) {
    auto users = index_.Search(request.groups, face.descriptor, recognizer_, static_cast<std::size_t>(request.maxUsers));
    // If any one face gets an empty list, the whole request ends with the default message, and
    // later faces are not searched.
    if (users.empty()) return Failure(ServiceError::NoUserInGroups, now);
    // This cuts the list at the first score below the threshold, so it relies on users arriving
    // best first. For example, with threshold 80, scores 92, 85, 79 keep 92 and 85.
    users.erase(std::find_if(users.begin(), users.end(),
                             [&](const UserMatch& user) { return user.score < request.matchThreshold; }),
                users.end());
    // A face left with no users is still listed, with an empty user_list. The request fails only
    // if no face kept a user.
    anyMatch = anyMatch || !users.empty();
    // faces.size() before the push is this face's index, so the first face gets the picture's own
    // token.
    faces.push_back({FaceTokenOf(pictureToken, faces.size()), face.location, std::move(users)});
  }
  if (!anyMatch) return Failure(ServiceError::NoUserInGroups, kNoFaceMatchedMessage, now);
  return Success(MultiSearchReply(faces, now));
}

EndpointReply FaceEndpoints::Match(std::string_view accessToken, std::string_view body) {
  const std::int64_t now = clock_();
  if (auto refusal = TokenRefusal(tokens_, accessToken, kRightSearch, now)) return *refusal;
  auto parsed = ParseMatchRequest(body);
  if (auto* problem = std::get_if<RequestProblem>(&parsed)) return Failure(problem->error, problem->message, now);
  const auto& request = std::get<MatchRequest>(parsed);
  // The two pictures side by side: parts of describing one leave cores idle.
  auto describingFirst = std::async(std::launch::async, [&] {
    return recognizer_.Describe(request.first.picture, request.first.quality);
  });
  const FaceDescription second = recognizer_.Describe(request.second.picture, request.second.quality);
  const FaceDescription first = describingFirst.get();
  // If both pictures fail, only the first one's problem is reported. The prefix tells which
  // picture failed.
  if (auto problem = FaceProblem(first.status))
    return Failure(*problem, "the first picture: " + std::string(DefaultMessageOf(*problem)), now);
  if (auto problem = FaceProblem(second.status))
    return Failure(*problem, "the second picture: " + std::string(DefaultMessageOf(*problem)), now);
  const double score = recognizer_.Score(recognizer_.Distance(first.descriptor, second.descriptor));
  // Each picture's token comes from its own bytes, so two identical pictures get the same token.
  return Success(MatchReply(score, FaceTokenOf(request.first.picture), FaceTokenOf(request.second.picture), now));
}

EndpointReply FaceEndpoints::Detect(std::string_view accessToken, std::string_view body) {
  const std::int64_t now = clock_();
  if (auto refusal = TokenRefusal(tokens_, accessToken, kRightSearch, now)) return *refusal;
  auto parsed = ParseDetectRequest(body);
  if (auto* problem = std::get_if<RequestProblem>(&parsed)) return Failure(problem->error, problem->message, now);
  const auto& request = std::get<DetectRequest>(parsed);
  // Age and gender share one reading, and expression and emotion share another, so asking for
  // either member of a pair runs that part. Landmark and quality are not passed here; DetectReply
  // picks them by request.fields.
  const ReadingFields wanted{request.fields.age || request.fields.gender,
                             request.fields.expression || request.fields.emotion};
  FacesReading found = recognizer_.ReadFaces(request.picture, request.maxFaces, wanted);
  if (auto problem = FaceProblem(found.status)) return Failure(*problem, now);
  const std::string pictureToken = FaceTokenOf(request.picture);
  std::vector<ReadFace> faces;
  // found is not const, so each reading is moved into its ReadFace. Tokens follow the face index,
  // as in MultiSearch.
  for (FaceReading& reading : found.faces) faces.push_back({FaceTokenOf(pictureToken, faces.size()), std::move(reading)});
  return Success(DetectReply(faces, request.fields, now));
}

EndpointReply FaceEndpoints::AddUser(std::string_view accessToken, std::string_view body) {
  const std::int64_t now = clock_();
  // Registration needs kRightRegister; the other endpoints need kRightSearch.
  if (auto refusal = TokenRefusal(tokens_, accessToken, kRightRegister, now)) return *refusal;
  auto parsed = ParseAddUserRequest(body);
  if (auto* problem = std::get_if<RequestProblem>(&parsed)) return Failure(problem->error, problem->message, now);
  // Not const, so userInfo can be moved into the NewFace.
  auto& request = std::get<AddUserRequest>(parsed);
  const FaceDescription face = recognizer_.Describe(request.picture, request.quality);
  if (auto problem = FaceProblem(face.status)) return Failure(*problem, now);
  const NewFace newFace{request.groupId,  request.userId, std::move(request.userInfo),
                        FaceTokenOf(request.picture), face.descriptor, face.location,
                        now,              EncodeJpeg(face.face, kThumbnailQuality)};
  // The library calls this with descriptors it already holds. A distance below the recognizer's
  // same-face distance counts as the same face, which leads to AlreadyRegistered.
  const auto isSameFace = [&](const Descriptor& held) {
    return recognizer_.Distance(held, face.descriptor) < recognizer_.SameFaceDistance();
  };
  switch (library_.Add(newFace, isSameFace)) {
    // face_num is the number of faces the picture holds, not the number registered.
    case AddOutcome::Added: return Success(AddUserReply(newFace.faceToken, face.location, face.faceCount, now));
    case AddOutcome::AlreadyRegistered: return Failure(ServiceError::FaceAlreadyRegistered, now);
    case AddOutcome::UserFull: return Failure(ServiceError::UserFaceLimit, now);
    // Breaks out to the 500 reply below, which an outcome outside the enumerators also reaches.
    case AddOutcome::StorageFailed: break;
  }
  return StorageFailure("the face could not be stored", now);
}

}  // namespace vantorel::service
