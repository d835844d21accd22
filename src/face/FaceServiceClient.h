#pragma once
// The program's gateway to the face service: one HTTP session and the access
// token every face request carries.
#include <memory>
#include <optional>
#include <string_view>

#include "base/Text.h"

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
  Text RegisterFace(const Bytes& picture, const Text& userId, const Text& groupId, const Text& userInfo);
  // Posts `body` to the face library endpoint `operation` ("group/getlist",
  // "user/delete"...) and gives the reply text, unread.
  Text PostFaceset(std::string_view operation, const Text& body);

  const Text& accessToken() const { return accessToken_; }

 private:
  Text PostJson(std::string_view path, const Text& body);

  Text baseAddress_;
  std::unique_ptr<HttpSession> session_;
  Text accessToken_;
};

}  // namespace vantorel
