#pragma once
// The face-library endpoints under /rest/2.0/face/v3/faceset/: groups, their
// users, the users' information and faces, seen and changed.
#include <string>
#include <string_view>
#include <vector>

#include "service/library/Clock.h"
#include "service/endpoints/EndpointReply.h"
#include "service/library/LibraryManager.h"
#include "service/library/TokenStore.h"

namespace vantorel::service {

class LibraryEndpoints {
 public:
  LibraryEndpoints(TokenStore& tokens, LibraryManager& library, Clock clock)
      : tokens_(tokens), library_(library), clock_(std::move(clock)) {}

  // The paths Handle answers, e.g. "/rest/2.0/face/v3/faceset/group/add".
  static const std::vector<std::string>& Paths();

  EndpointReply Handle(std::string_view path, std::string_view accessToken, std::string_view body);

 private:
  TokenStore& tokens_;
  LibraryManager& library_;
  Clock clock_;
};

}  // namespace vantorel::service
