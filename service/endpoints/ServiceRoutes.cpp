/*
 * Maps each method and path to a handler, and builds the replies for failures the transport
 * answers itself. The constructor fills a fixed table once, and Find scans it in order. Each face
 * or library route pairs a handler with a screen. The handler passes the query's access_token and
 * the raw body to its endpoint. The screen checks that token for a needed right before any body is
 * read. Handlers and screens hold the endpoints and the token store by reference, so those must
 * outlive the table.
 */
#include "service/endpoints/ServiceRoutes.h"

#include <string>
#include <utility>

#include "service/endpoints/FormFields.h"
#include "service/transport/HttpLimits.h"

namespace vantorel::service {
namespace {

constexpr std::string_view kTokenPath = "/oauth/2.0/token";
constexpr std::string_view kSearchPath = "/rest/2.0/face/v3/search";
constexpr std::string_view kMultiSearchPath = "/rest/2.0/face/v3/multi-search";
constexpr std::string_view kMatchPath = "/rest/2.0/face/v3/match";
constexpr std::string_view kDetectPath = "/rest/2.0/face/v3/detect";
constexpr std::string_view kAddUserPath = "/rest/2.0/face/v3/faceset/user/add";

// substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of throwing; a Content-Type with parameters, such as "multipart/form-data; boundary=x", still
// matches.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A parameter from the query, else from a posted form.
std::string Parameter(const HttpRequest& request, std::string_view name) {
  std::string value = FieldValue(request.query, name);
  // An empty value from the query falls back to the form body, so a parameter sent empty in the
  // query but filled in the form takes the form's value.
  if (value.empty() && StartsWith(request.contentType, "application/x-www-form-urlencoded"))
    value = FieldValue(request.body, name);
  return value;
}

// Endpoint replies carry no headers; routes that need some set them afterwards.
HttpReply FromEndpoint(EndpointReply reply) { return {reply.httpStatus, std::move(reply.body), {}, std::move(reply.outcome)}; }

HttpReply TokenRoute(TokenEndpoint& token, const HttpRequest& request) {
  HttpReply reply = FromEndpoint(token.Handle(
      {Parameter(request, "grant_type"), Parameter(request, "client_id"), Parameter(request, "client_secret")}));
  // Set after the reply is built, replacing its empty header list, so error replies from the token
  // endpoint carry these headers too.
  reply.headers = {{"Cache-Control", "no-store"}, {"Pragma", "no-cache"}};
  return reply;
}

// The body is taken raw, whatever Content-Type says: JSON sent as a form
// must not be parsed as form fields. A multipart form is no JSON body, so
// the endpoint sees an empty one.
template <class Endpoint>
std::function<HttpReply(const HttpRequest&)> FaceRoute(Endpoint endpoint) {
  // The endpoint is copied into the handler, which the table keeps after this call returns; the
  // token comes from the query only, never from the body.
  return [endpoint](const HttpRequest& request) {
    const bool multipart = StartsWith(request.contentType, "multipart/form-data");
    return FromEndpoint(endpoint(FieldValue(request.query, "access_token"),
                                 multipart ? std::string_view() : std::string_view(request.body)));
  };
}

// A large body is read only for a token that admits its request.
std::function<std::optional<HttpReply>(std::string_view)> TokenScreen(TokenStore& tokens, ClientRight needed,
                                                                     Clock clock) {
  // The time passed to TokenRefusal is read at each screening, not when the route is built.
  return [&tokens, needed, clock](std::string_view query) -> std::optional<HttpReply> {
    auto refusal = TokenRefusal(tokens, FieldValue(query, "access_token"), needed, clock());
    if (!refusal) return std::nullopt;
    return FromEndpoint(std::move(*refusal));
  };
}

// Views into string literals or into the two static texts below, so they stay valid after
// ErrorTextOf returns.
struct ErrorText {
  std::string_view error;
  std::string_view description;
};

// Whole units by integer division: a limit of 3.5 MiB would read as "3 MB", and the head's
// kilobytes round down the same way.
const std::string kBodyLimitText =
    "request bodies are limited to " + std::to_string(kMaxBodyBytes / (1024 * 1024)) + " MB";
const std::string kHeadLimitText = "request heads are limited to " + std::to_string(kMaxHeadLines) + " lines and " +
                                   std::to_string(kMaxHeadBytes / 1024) + " KB";

ErrorText ErrorTextOf(int status) {
  switch (status) {
    case 404: return {"not_found", "no such endpoint"};
    case 411: return {"length_required", "a request body needs a Content-Length"};
    case 413: return {"request_too_large", kBodyLimitText};
    case 431: return {"request_header_too_large", kHeadLimitText};
    case 503: return {"service_busy", "the face service is busy; try again in a moment"};
    default: break;
  }
  // Any other status is named by its class: 502 gives server_error, while 400 or 405 gives
  // bad_request.
  if (status >= 500) return {"server_error", "the request could not be handled"};
  return {"bad_request", "the request could not be read"};
}

}  // namespace

ServiceRoutes::ServiceRoutes(TokenStore& tokens, TokenEndpoint& token, FaceEndpoints& faces,
                             LibraryEndpoints& library, Clock clock)
    : clock_(std::move(clock)) {
  const auto tokenRoute = [&token](const HttpRequest& request) { return TokenRoute(token, request); };
  // The screens below take clock_, not `clock`, which the initializer list has already moved from;
  // each screen keeps its own copy.
  routes_ = {
      {"GET", kTokenPath, RouteWork::Quick, tokenRoute, false, {}},
      {"POST", kTokenPath, RouteWork::Quick, tokenRoute, /*lengthOptional=*/true, {}},
      {"POST", kSearchPath, RouteWork::Face,
       FaceRoute([&faces](std::string_view accessToken, std::string_view body) { return faces.Search(accessToken, body); }),
       false, TokenScreen(tokens, kRightSearch, clock_)},
      {"POST", kMultiSearchPath, RouteWork::Face,
       FaceRoute([&faces](std::string_view accessToken, std::string_view body) {
         return faces.MultiSearch(accessToken, body);
       }),
       false, TokenScreen(tokens, kRightSearch, clock_)},
      {"POST", kMatchPath, RouteWork::Face,
       FaceRoute([&faces](std::string_view accessToken, std::string_view body) { return faces.Match(accessToken, body); }),
       false, TokenScreen(tokens, kRightSearch, clock_)},
      {"POST", kDetectPath, RouteWork::Face,
       FaceRoute([&faces](std::string_view accessToken, std::string_view body) { return faces.Detect(accessToken, body); }),
       false, TokenScreen(tokens, kRightSearch, clock_)},
      {"POST", kAddUserPath, RouteWork::Face,
       FaceRoute([&faces](std::string_view accessToken, std::string_view body) { return faces.AddUser(accessToken, body); }),
       false, TokenScreen(tokens, kRightRegister, clock_)},
  };
  // The library's changes wait for the disk: on the work pool, not where
  // requests are read.
  for (const std::string& path : LibraryEndpoints::Paths())
    routes_.push_back({"POST", path, RouteWork::Face,
                       FaceRoute([&library, path](std::string_view accessToken, std::string_view body) {
                         // `path` is captured by copy because the loop variable ends with its
                         // iteration, while the handler runs later; the same path tells Handle
                         // which operation to run.
                         return library.Handle(path, accessToken, body);
                       }),
                       false, TokenScreen(tokens, kRightManage, clock_)});
}

// The first route with exactly this method and path wins. A known path asked with another method
// gives nullptr, as an unknown path does. Only the constructor fills routes_, so the returned
// pointer stays valid.
const Route* ServiceRoutes::Find(std::string_view method, std::string_view path) const {
  for (const Route& route : routes_)
    if (route.method == method && route.path == path) return &route;
  return nullptr;
}

HttpReply TransportErrorReply(int status) {
  const ErrorText text = ErrorTextOf(status);
  HttpReply reply = FromEndpoint(ErrorDescriptionReply(status, text.error, text.description));
  // Tells a client turned away while the service is busy to retry after one second.
  if (status == 503) reply.headers = {{"Retry-After", "1"}};
  return reply;
}

HttpReply ServiceRoutes::HandlerFailure(const Route& route) const {
  // The token path keeps the {"error", "error_description"} shape of its other replies; every
  // other route gets the storage-failure envelope, stamped with the current time from clock_.
  if (route.path == kTokenPath) return TransportErrorReply(500);
  return FromEndpoint(StorageFailure(DefaultMessageOf(ServiceError::Internal), clock_()));
}

}  // namespace vantorel::service
