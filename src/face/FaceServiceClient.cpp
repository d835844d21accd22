/*
 * Builds each face request, sends it over one HTTP session with the access token appended to the
 * path, and gives back the raw reply text while recording in lastFault_ what kept it from an
 * answer. AcquireToken fetches the token with the credentials chosen for the base address;
 * PostJson wraps every request so that one refused for its token is retried once after a fresh
 * token. Request bodies come from JsonObjectWriter or from the fixed templates, and pictures
 * always go as base64.
 */
#include "face/FaceServiceClient.h"

#include "face/ClientCredentials.h"

#include "base/TextOps.h"
#include "base/Base64.h"
#include "face/FaceServiceConfig.h"
#include "face/JsonObjectWriter.h"
#include "face/RequestTemplates.h"
#include "json/JsonDocument.h"
#include "net/HttpSession.h"
#include "platform/codepage/CodePage.h"

namespace vantorel {
namespace {

// Each endpoint path ends in the token query, so Exchange can append the token directly.
const char kSearchPath[] = "/rest/2.0/face/v3/search?access_token=";
const char kMultiSearchPath[] = "/rest/2.0/face/v3/multi-search?access_token=";
const char kMatchPath[] = "/rest/2.0/face/v3/match?access_token=";
const char kDetectPath[] = "/rest/2.0/face/v3/detect?access_token=";
const char kFacesetPath[] = "/rest/2.0/face/v3/faceset/";
const char kTokenQuery[] = "?access_token=";

// The token only counts when the reply really carries one as the JSON member
// "access_token", wherever it stands and however the reply is spaced.
std::optional<Text> ReadAccessToken(const Text& reply) {
  if (Find(reply, "access_token") < 1) return std::nullopt;
  JsonDocument document;
  if (!document.Parse(reply) || document.GetType("access_token") != JsonValueType::String) return std::nullopt;
  Text token = document.GetText("access_token");
  if (token.empty()) return std::nullopt;
  return token;
}

}  // namespace

FaceServiceClient::FaceServiceClient(std::optional<Text> baseAddress)
    : baseAddress_(baseAddress ? std::move(*baseAddress) : Text(kFaceServiceUrl)),
      session_(std::make_unique<HttpSession>()) {}

FaceServiceClient::~FaceServiceClient() = default;

// A session's copy keeps no handle of the platform's, so the copy starts a
// session of its own: it may then work on another thread.
FaceServiceClient::FaceServiceClient(const FaceServiceClient& other)
    : baseAddress_(other.baseAddress_),
      session_(std::make_unique<HttpSession>()),
      accessToken_(other.accessToken_),
      lastFault_(other.lastFault_) {}

Text FaceServiceClient::AcquireToken() {
  // Loopback addresses may get the locally listed pair instead of the built-in one.
  const ClientCredentials client = CredentialsFor(baseAddress_);
  // The credentials go in the query string of the GET.
  session_->Open("GET", baseAddress_ + "/oauth/2.0/token?grant_type=client_credentials&client_id=" + client.id +
                            "&client_secret=" + client.secret);
  session_->SendText();
  const Text reply = session_->GetResponseText();
  std::optional<Text> token = ReadAccessToken(reply);
  if (!token) {
    // The fault is read from the send failure, the HTTP status and the reply, and the reply itself
    // is returned so the caller can show it.
    lastFault_ = TokenReplyFault(session_->GetSendFailure(), session_->GetStatusCode(), reply);
    return reply;
  }
  accessToken_ = std::move(*token);
  // A token obtained clears any earlier fault; the old token is replaced only here.
  lastFault_ = {};
  return "1";
}

Text FaceServiceClient::SearchFace(const Bytes& picture, const Text& groupIdList) {
  // Search uses the fixed template, filled with the picture and the escaped group list.
  return PostJson(kSearchPath, SearchRequestBody(EncodeBase64(picture), groupIdList));
}

Text FaceServiceClient::MultiSearch(const Bytes& picture, const Text& groupIdList, int maxFaces,
                                    int matchThreshold) {
  return PostJson(kMultiSearchPath, JsonObjectWriter()
                                        .Add("image", EncodeBase64(picture))
                                        .Add("image_type", "BASE64")
                                        .Add("group_id_list", groupIdList)
                                        .Add("max_face_num", maxFaces)
                                        .Add("match_threshold", matchThreshold)
                                        .Add("quality_control", "LOW")
                                        .Add("liveness_control", "NONE")
                                        .Finish());
}

Text FaceServiceClient::MatchFaces(const Bytes& first, const Bytes& second) {
  const auto picture = [](const Bytes& bytes) {
    return JsonObjectWriter()
        .Add("image", EncodeBase64(bytes))
        .Add("image_type", "BASE64")
        .Add("face_type", "LIVE")
        .Add("quality_control", "LOW")
        .Add("liveness_control", "NONE")
        .Finish();
  };
  // The match endpoint takes a JSON array of two picture objects, not an object.
  return PostJson(kMatchPath, "[" + picture(first) + "," + picture(second) + "]");
}

Text FaceServiceClient::Detect(const Bytes& picture, int maxFaces, const Text& faceFields) {
  return PostJson(kDetectPath, JsonObjectWriter()
                                   .Add("image", EncodeBase64(picture))
                                   .Add("image_type", "BASE64")
                                   .Add("max_face_num", maxFaces)
                                   .Add("face_field", faceFields)
                                   .Finish());
}

Text FaceServiceClient::RegisterFace(const Bytes& picture, const Text& userId, const Text& groupId,
                                     const Text& userInfo) {
  return PostFaceset("user/add", RegisterRequestBody(EncodeBase64(picture), userId, groupId, userInfo));
}

Text FaceServiceClient::PostFaceset(std::string_view operation, const Text& body) {
  // For "user/add" the path becomes /rest/2.0/face/v3/faceset/user/add?access_token=, and Exchange
  // adds the token.
  return PostJson(std::string(kFacesetPath).append(operation).append(kTokenQuery), body);
}

// Once the token request fails, its fault is what the caller learns; the
// first reply stands.
Text FaceServiceClient::PostJson(std::string_view path, const Text& body) {
  Text reply = Exchange(path, body);
  // Only a TokenRefused fault triggers the one retry, and only when AcquireToken gives "1"; any
  // other fault returns the first reply.
  if (lastFault_.kind != ServiceFaultKind::TokenRefused || AcquireToken() != "1") return reply;
  // The second Exchange sets lastFault_ anew, so a second refusal is reported and not retried.
  return Exchange(path, body);
}

// The body is composed in CP936 and goes on the wire as UTF-8, the encoding
// the service reads (its replies come back as UTF-8 too).
Text FaceServiceClient::Exchange(std::string_view path, const Text& body) {
  // accessToken_ is empty until a token is acquired, which leaves the query value empty.
  session_->Open("POST", baseAddress_ + std::string(path) + accessToken_);
  session_->SetContentType("application/json");
  const std::string utf8 = ToUtf8(body);
  session_->Send(Bytes(utf8.begin(), utf8.end()));
  Text reply = session_->GetResponseText();
  // Every exchange overwrites lastFault_, so it describes the latest request.
  lastFault_ = FaceReplyFault(session_->GetSendFailure(), session_->GetStatusCode(), reply);
  return reply;
}

}  // namespace vantorel
