/*
 * Carries one request through libcurl. Send configures the Transfer's easy handle for each hop,
 * waits for the head and follows redirects itself, choosing per hop the method, whether the body
 * goes along and whether server credentials are sent. QueryText, WaitForBody and ReadBody then
 * serve the final response from that same Transfer, which the request holds from construction
 * until its destructor returns it to the session.
 */
#include "platform/http/HttpRequest.h"

#include "base/TextOps.h"
#include "platform/http/HttpApi.h"
#include "platform/http/TlsTrust.h"
#include "platform/http/UrlReading.h"

namespace vantorel::http {

namespace {

std::string HostForUrl(const std::string& host) {
  // IPv6 literals need brackets in a URL, so "::1" becomes "[::1]", while "example.org" stays as
  // it is.
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

SendFailure FailureOf(CURLcode result) {
  switch (result) {
    case CURLE_COULDNT_CONNECT: return SendFailure::CannotConnect;
    case CURLE_COULDNT_RESOLVE_HOST: return SendFailure::NameNotResolved;
    case CURLE_SSL_CONNECT_ERROR: return SendFailure::TlsHandshake;
    case CURLE_PEER_FAILED_VERIFICATION: return SendFailure::CertificateUntrusted;
    case CURLE_OPERATION_TIMEDOUT: return SendFailure::TimedOut;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_UNSUPPORTED_PROTOCOL: return SendFailure::InvalidResponse;
    default: return SendFailure::Other;
  }
}

}  // namespace

HttpRequest::HttpRequest(ConnectionTarget connection, std::string method, std::string target, bool secure)
    : connection_(std::move(connection)),
      method_(std::move(method)),
      target_(std::move(target)),
      secure_(secure),
      transfer_(connection_.session->TakeTransfer()) {}

HttpRequest::~HttpRequest() { connection_.session->ReturnTransfer(std::move(transfer_)); }

HttpRequest::Hop HttpRequest::FirstHop() const {
  std::string url = (secure_ ? "https://" : "http://") + HostForUrl(connection_.host) + ":" +
                    std::to_string(connection_.port) + target_;
  // The host as libcurl reads the URL, as it reads every later hop's.
  std::string host = UrlHost(url).value_or(connection_.host);
  return Hop{RedirectTarget{url, std::move(host), secure_}, method_, true, true};
}

bool HttpRequest::Send(const void* body, std::size_t length) {
  hasResponse_ = false;
  // These are reset before anything else, so a failed resend leaves neither the old response nor
  // SendFailure::None behind.
  failure_ = SendFailure::Other;
  if (!transfer_->valid() || !connection_.session->share) return false;
  // The body is copied into a member because libcurl reads the POSTFIELDS pointer while the
  // transfer runs and across hops; a null body counts as empty.
  body_.assign(static_cast<const char*>(body), body ? length : 0);
  curlHeaders_ = headers_.ToCurlList();
  Hop hop = FirstHop();
  const std::string originHost = hop.target.host;
  for (int redirects = 0;; ++redirects) {
    Configure(hop);
    std::size_t uploadLength = hop.withBody ? body_.size() : 0;
    if (!transfer_->Start(uploadLength, connection_.session->timeouts) || !transfer_->AwaitHead()) {
      failure_ = FailureOf(transfer_->result());
      return false;
    }

    const ResponseHead& head = transfer_->head();
    // At the redirect limit, with redirects disabled, or on a status that is not a redirect, the
    // current response becomes the final one.
    if (redirects == kMaxRedirects || (disabledFeatures & kDisableRedirects) ||
        !IsRedirectStatus(head.statusCode())) {
      break;
    }
    std::optional<RedirectTarget> next = ResolveRedirect(hop.target.url, head.HeaderValue("Location"));
    // A Location that cannot be resolved, leaves http(s) or downgrades from https ends the loop,
    // and the redirect response itself is returned.
    if (!next) break;
    transfer_->DiscardBody();
    std::string method = MethodAfterRedirect(head.statusCode(), hop.method);
    // Same origin is sticky: once a hop leaves the first host or changes scheme, later hops stay
    // foreign even if they come back.
    bool sameOrigin = hop.sameOrigin && EqualsIgnoreCase(next->host, originHost) && next->secure == secure_;
    // The body goes along only while the method is unchanged. A POST answered by 302 becomes GET
    // and every later hop drops the body, while 307 keeps both.
    hop = Hop{std::move(*next), method, hop.withBody && method == hop.method, sameOrigin};
  }
  hasResponse_ = true;
  failure_ = SendFailure::None;
  return true;
}

void HttpRequest::Configure(const Hop& hop) {
  CURL* easy = transfer_->easy();
  const SessionState& session = *connection_.session;
  // Every option is set again on each hop because the easy handle keeps the settings from earlier
  // hops.
  curl_easy_setopt(easy, CURLOPT_SHARE, session.share.get());
  curl_easy_setopt(easy, CURLOPT_URL, hop.target.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // libcurl must not follow redirects itself; Send does this so it can apply its own rules for
  // method, body and credentials.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, session.userAgent.empty() ? nullptr : session.userAgent.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, curlHeaders_.get());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, session.timeouts.ConnectPhaseMilliseconds());
  // Cookies live in the share; reading the empty file name switches the engine on.
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, (disabledFeatures & kDisableCookies) ? nullptr : "");

  // Server credentials go only to hops that are still on the original origin; on other hops the
  // name and password are cleared.
  bool sendCredentials = hop.sameOrigin && serverCredentials.curlAuth != 0;
  curl_easy_setopt(easy, CURLOPT_HTTPAUTH, sendCredentials ? serverCredentials.curlAuth : CURLAUTH_BASIC);
  curl_easy_setopt(easy, CURLOPT_USERNAME, sendCredentials ? serverCredentials.userName.c_str() : nullptr);
  curl_easy_setopt(easy, CURLOPT_PASSWORD, sendCredentials ? serverCredentials.password.c_str() : nullptr);
  ConfigureMethod(hop);
  ConfigureProxy();
  ConfigureTls(hop);
}

void HttpRequest::ConfigureMethod(const Hop& hop) {
  CURL* easy = transfer_->easy();
  curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
  bool withBody = hop.withBody && !body_.empty();
  if (withBody || hop.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(withBody ? body_.size() : 0));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, withBody ? body_.data() : "");
  } else if (hop.method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  }
  bool methodFollowsFromOptions =
      hop.method == "POST" || (!withBody && (hop.method == "GET" || hop.method == "HEAD"));
  // POST without a body sends empty POST fields. PUT or GET with a body sends POST fields under
  // CUSTOMREQUEST. DELETE without a body uses HTTPGET plus CUSTOMREQUEST "DELETE".
  if (!methodFollowsFromOptions) {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
  }
}

void HttpRequest::ConfigureProxy() {
  CURL* easy = transfer_->easy();
  const std::string& proxy = connection_.session->proxy;
  // An empty proxy also keeps libcurl from reading proxy variables of the environment.
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy.empty() ? "" : ("http://" + proxy).c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
  // Proxy credentials are sent on every hop, since every hop goes through the same proxy.
  bool sendCredentials = proxyCredentials.curlAuth != 0;
  curl_easy_setopt(easy, CURLOPT_PROXYAUTH, sendCredentials ? proxyCredentials.curlAuth : CURLAUTH_BASIC);
  curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, sendCredentials ? proxyCredentials.userName.c_str() : nullptr);
  curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, sendCredentials ? proxyCredentials.password.c_str() : nullptr);
}

void HttpRequest::ConfigureTls(const Hop& hop) {
  CURL* easy = transfer_->easy();
  // Trust is chosen per hop because a redirect can move between loopback and other hosts.
  ApplyTrust(easy, hop.target.host);
  // Any one of the three ignore flags turns off chain verification. Name checking has its own
  // flag, and 2 is libcurl's checking value.
  bool verifyPeer = (securityFlags & (kIgnoreUnknownCa | kIgnoreWrongUsage | kIgnoreDateInvalid)) == 0;
  bool verifyHost = (securityFlags & kIgnoreCommonNameInvalid) == 0;
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, verifyPeer ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, verifyHost ? 2L : 0L);
}

bool HttpRequest::QueryText(std::uint32_t level, std::string& text) const {
  if (!hasResponse_) return false;
  const ResponseHead& head = transfer_->head();
  switch (level) {
    case kQueryRawHeadersCrlf:
      text = head.rawBlock();
      return true;
    case kQueryStatusCode:
      text = std::to_string(head.statusCode());
      return true;
    case kQueryStatusText:
      text = head.statusText();
      return true;
    default:
      return false;
  }
}

bool HttpRequest::WaitForBody(std::size_t& available) {
  available = 0;
  return hasResponse_ && transfer_->WaitForBody(available);
}

bool HttpRequest::ReadBody(void* buffer, std::size_t size, std::size_t& read) {
  read = 0;
  std::size_t available = 0;
  // Waiting first means that a read at the end of the body succeeds with read set to 0.
  if (!WaitForBody(available)) return false;
  read = transfer_->ReadBody(buffer, size);
  return true;
}

}  // namespace vantorel::http
