/*
 * Answers each request the recording server receives with the responder set for its path. One
 * mutex guards the map in both the setters and Answer.
 */
#include "ScriptedService.h"

namespace vantorel {

ScriptedService::ScriptedService()
    : server_([this](const test::RecordedRequest& request) { return Answer(request); }) {}

void ScriptedService::SetReply(const std::string& path, test::ScriptedReply reply) {
  SetResponder(path, test::Always(std::move(reply)));
}

void ScriptedService::SetResponder(const std::string& path, test::Responder responder) {
  std::lock_guard lock(mutex_);
  // A second call for the same path replaces the earlier responder.
  responders_[path] = std::move(responder);
}

void ScriptedService::SetJsonReply(const std::string& path, std::string_view body) {
  SetReply(path, test::ScriptedReply::Ok(body, "Content-Type: application/json\r\n"));
}

test::ScriptedReply ScriptedService::Answer(const test::RecordedRequest& request) const {
  std::lock_guard lock(mutex_);
  const auto responder = responders_.find(request.Path());
  // A path with no responder gets an empty 200 reply.
  return responder != responders_.end() ? responder->second(request) : test::ScriptedReply::Ok("");
}

}  // namespace vantorel
