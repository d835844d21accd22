#pragma once
// Face search (the largest face, or every face of a picture), comparing two
// pictures' faces, and user registration: token check, request body,
// recognition, face library, reply.
#include <string_view>

#include "service/library/Clock.h"
#include "service/endpoints/EndpointReply.h"
#include "service/library/DescriptorIndex.h"
#include "service/library/FaceLibrary.h"
#include "service/library/TokenStore.h"
#include "service/recognition/FaceRecognizer.h"

namespace vantorel::service {

class FaceEndpoints {
 public:
  FaceEndpoints(TokenStore& tokens, FaceLibrary& library, const DescriptorIndex& index,
                const FaceRecognizer& recognizer, Clock clock)
      : tokens_(tokens), library_(library), index_(index), recognizer_(recognizer), clock_(std::move(clock)) {}

  EndpointReply Search(std::string_view accessToken, std::string_view body);
  EndpointReply MultiSearch(std::string_view accessToken, std::string_view body);
  EndpointReply Match(std::string_view accessToken, std::string_view body);
  EndpointReply Detect(std::string_view accessToken, std::string_view body);
  EndpointReply AddUser(std::string_view accessToken, std::string_view body);

 private:
  TokenStore& tokens_;
  FaceLibrary& library_;
  const DescriptorIndex& index_;
  const FaceRecognizer& recognizer_;
  Clock clock_;
};

}  // namespace vantorel::service
