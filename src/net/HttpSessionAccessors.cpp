// Reading and replacing the session's handles and switches, restarting it,
// and the status of the last response.
#include "base/TextOps.h"
#include "net/HttpSession.h"

namespace vantorel {

namespace {

// A given handle replaces the member; the session owns it from then on.
http::HttpHandle GetOrReplace(http::HttpHandle& member, std::optional<http::HttpHandle> replacement) {
  // An empty optional leaves the member as it is, so the same call both reads and replaces.
  if (replacement) member = *replacement;
  return member;
}

}  // namespace

http::HttpHandle HttpSession::SessionHandle(std::optional<http::HttpHandle> replacement) {
  return GetOrReplace(state_.sessionHandle, replacement);
}

http::HttpHandle HttpSession::ConnectionHandle(std::optional<http::HttpHandle> replacement) {
  return GetOrReplace(state_.connectionHandle, replacement);
}

http::HttpHandle HttpSession::RequestHandle(std::optional<http::HttpHandle> replacement) {
  return GetOrReplace(state_.requestHandle, replacement);
}

void HttpSession::SetDefaultHeaders(bool enabled) { state_.defaultHeadersEnabled = enabled ? 1 : 0; }

void HttpSession::SetCookieMode(int mode) {
  // Any mode outside 0 to 2, such as 7 or -1, falls back to kCookiesByPlatform instead of being
  // kept.
  state_.cookieMode = (mode >= kCookiesByPlatform && mode <= kCookiesInSystemStore) ? mode : kCookiesByPlatform;
}

// The order matters: Close drops the current platform resources, Start opens a new session with
// the given agent, and ApplyDefaults reapplies what the constructor applies after its own Start.
void HttpSession::Restart(const std::optional<Text>& userAgent) {
  Close();
  Start(userAgent);
  ApplyDefaults();
}

int HttpSession::GetStatusCode() const {
  // Without an open request there is no status to query; 0 also stands for a code that could not
  // be read.
  if (state_.requestHandle == 0) return 0;
  std::optional<Text> code = QueryHeaderText(http::kQueryStatusCode);
  return code ? TextToInteger(*code) : 0;
}

http::SendFailure HttpSession::GetSendFailure() const {
  // A zero request handle reports None, the same answer as a send that got a response.
  return state_.requestHandle == 0 ? http::SendFailure::None : http::HttpQueryFailure(state_.requestHandle);
}

Text HttpSession::GetStatusText() const {
  if (state_.requestHandle == 0) return {};
  return QueryHeaderText(http::kQueryStatusText).value_or(Text());
}

Text HttpSession::GetResponseHeaders() const { return state_.responseHeaders; }

}  // namespace vantorel
