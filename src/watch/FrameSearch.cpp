/*
 * Encodes a video frame as JPEG and has the face service search up to ten faces in it among the
 * given groups. The reply becomes a FrameSearch. A transport fault becomes Unreachable or Refused
 * through Unanswered. Otherwise the reply's error code chooses: success names the faces against
 * the threshold, and nobody registered falls back to plain detection. No face or too blurred gives
 * an empty Answered result, and an internal error counts as Unreachable. Any other code is
 * Refused.
 */
#include "watch/FrameSearch.h"

#include "base/PictureEncoder.h"
#include "face/FaceDetectReply.h"
#include "face/FacesetReply.h"
#include "json/JsonDocument.h"
#include "platform/codepage/CodePage.h"

namespace vantorel {
namespace {

// As many faces as the service looks at in one picture.
constexpr int kMostFaces = 10;
// JPEG quality on a scale of 0 to 100.
constexpr int kJpegQuality = 90;

// Service error codes a frame may meet without anything being wrong.
constexpr char kNoFace[] = "222202";
constexpr char kNobodyRegistered[] = "222207";
constexpr char kTooBlurred[] = "223114";
// The service failed inside; it serves on, and the next frame may pass.
constexpr char kInternalError[] = "1";

// Turns a transport fault into the outcome and an English message naming the service's address. A
// timeout's message leaves out the detail.
FrameSearch Unanswered(const ServiceFault& fault, const Text& address) {
  const std::string where = ToUtf8(address);
  const std::string detail = fault.detail.empty() ? "" : " (" + ToUtf8(fault.detail) + ")";
  switch (fault.kind) {
    case ServiceFaultKind::Unreachable:
      return {SearchOutcome::Unreachable, {}, "nobody answers at " + where + detail};
    case ServiceFaultKind::TimedOut:
      return {SearchOutcome::Unreachable, {}, "the service at " + where + " did not answer in time"};
    case ServiceFaultKind::RequestRefused:
      // A busy service counts as Unreachable, so the frame may be tried again.
      return {SearchOutcome::Unreachable, {}, "the service at " + where + " is busy" + detail};
    case ServiceFaultKind::NotTheService:
      return {SearchOutcome::Refused, {}, "something that is not the face service answers at " + where + detail};
    case ServiceFaultKind::CertificateUntrusted:
      return {SearchOutcome::Refused, {}, "the certificate of " + where + " is not trusted" + detail};
    case ServiceFaultKind::CredentialsRefused:
    case ServiceFaultKind::TokenRefused:
      return {SearchOutcome::Refused, {}, "the service at " + where + " refuses this program's credentials" + detail};
    case ServiceFaultKind::None:
      break;
  }
  return {};
}

std::vector<SeenFace> ReadSeenFaces(const JsonDocument& reply, int threshold) {
  std::vector<SeenFace> seen;
  for (FoundFace& face : ReadFoundFaces(reply)) {
    // bestScore is the first listed user's score, or 0 when the face matched nobody.
    SeenFace one{face.location, std::nullopt, face.users.empty() ? 0.0 : face.users.front().score};
    // The face is named only when that score reaches the threshold: 72.5 against a threshold of 80
    // leaves it unknown, though its score is kept.
    if (!face.users.empty() && one.bestScore >= threshold) one.person = std::move(face.users.front());
    seen.push_back(std::move(one));
  }
  return seen;
}

// Groups that hold nobody yet: every face the service finds is unknown.
FrameSearch EveryFaceUnknown(FaceServiceClient& client, const Bytes& picture) {
  JsonDocument reply;
  reply.Parse(client.Detect(picture, kMostFaces, ""));
  // The fault is checked before the reply is read, since a failed call leaves nothing to read.
  if (client.lastFault()) return Unanswered(client.lastFault(), client.baseAddress());
  FrameSearch search;
  // A detection the service does not succeed at counts as a frame without faces.
  if (!ReadStatus(reply).succeeded()) return search;
  // Detected faces have no candidate user, so their score is 0.
  for (const DetectedFace& face : ReadDetectedFaces(reply)) search.faces.push_back({face.location, std::nullopt, 0});
  return search;
}

}  // namespace

FrameSearch SearchFrame(FaceServiceClient& client, const RgbImage& frame, const Text& groupIdList, int threshold) {
  const Bytes picture = EncodeJpeg(frame, kJpegQuality);
  // Every user is asked for (threshold 0), so that unknown faces come back too.
  JsonDocument reply;
  // The threshold passed is 0, and the caller's threshold is applied only when reading the reply.
  reply.Parse(client.MultiSearch(picture, groupIdList, kMostFaces, 0));
  if (client.lastFault()) return Unanswered(client.lastFault(), client.baseAddress());
  const FacesetStatus status = ReadStatus(reply);
  if (status.succeeded()) return {SearchOutcome::Answered, ReadSeenFaces(reply, threshold), {}};
  // An empty group cannot be searched, so the same JPEG is sent to detection instead.
  if (status.errorCode == kNobodyRegistered) return EveryFaceUnknown(client, picture);
  // Returns Answered with no faces: the frame simply had nothing usable.
  if (status.errorCode == kNoFace || status.errorCode == kTooBlurred) return {};
  if (status.errorCode == kInternalError)
    return {SearchOutcome::Unreachable, {}, "the service failed: " + ToUtf8(status.errorMessage)};
  return {SearchOutcome::Refused, {}, "the service refuses the search: error " + ToUtf8(status.errorCode) + " " +
                                          ToUtf8(status.errorMessage)};
}

}  // namespace vantorel
