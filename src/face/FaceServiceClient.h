#pragma once
// The program's gateway to the face service: one HTTP session and the access
// token every face request carries.
#include <memory>
#include <optional>
#include <string_view>

#include "base/Text.h"
#include "face/ServiceFault.h"

namespace vantorel {

class HttpSession;

class FaceServiceClient {
 public:
  // `baseAddress` defaults to the address built into the program.
  explicit FaceServiceClient(std::optional<Text> baseAddress = std::nullopt);
  ~FaceServiceClient();
  FaceServiceClient(const FaceServiceClient& other);
  FaceServiceClient& operator=(const FaceServiceClient&) = delete;

  // "1" when a token was obtained, otherwise the reply as received.
  Text AcquireToken();
  // The service's reply text, unread.
  Text SearchFace(const Bytes& picture, const Text& groupIdList);
  // Every face of the picture, at most `maxFaces`, the largest first, each
  // named by its best user of `groupIdList` scoring `matchThreshold` or more.
  Text MultiSearch(const Bytes& picture, const Text& groupIdList, int maxFaces, int matchThreshold);
  // The largest faces of two pictures compared.
  Text MatchFaces(const Bytes& first, const Bytes& second);
  // Every face of the picture, at most `maxFaces`, the largest first, each
  // with what `faceFields` asks for ("age,gender,expression").
  Text Detect(const Bytes& picture, int maxFaces, const Text& faceFields);
  Text RegisterFace(const Bytes& picture, const Text& userId, const Text& groupId, const Text& userInfo);
  // Posts `body` to the face library endpoint `operation` ("group/getlist",
  // "user/delete"...) and gives the reply text, unread.
  Text PostFaceset(std::string_view operation, const Text& body);

  const Text& accessToken() const { return accessToken_; }
  const Text& baseAddress() const { return baseAddress_; }
  // What kept the last operation from being answered by the face service;
  // no fault when the service answered, whatever its answer was.
  const ServiceFault& lastFault() const { return lastFault_; }

 private:
  // A request refused for its token (error_code 110 or 111) is sent once
  // more with a new token: a token fetched before the service was up, or
  // before it restarted, or one that expired while the program ran.
  Text PostJson(std::string_view path, const Text& body);
  Text Exchange(std::string_view path, const Text& body);

  Text baseAddress_;
  std::unique_ptr<HttpSession> session_;
  Text accessToken_;
  ServiceFault lastFault_;
};

}  // namespace vantorel
