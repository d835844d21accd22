/*
 * Turns the outcome of an exchange with the face service into a ServiceFault, and a fault into a
 * sentence for the user. A transport failure decides the fault before any reply is read. Otherwise
 * the parsed body's error_code or error object picks the kind, and any other body counts as some
 * other program answering. DescribeServiceFault comes last, fitting the service address into a
 * fixed sentence.
 */
#include "face/ServiceFault.h"

#include <optional>
#include <string>

#include "base/TextOps.h"
#include "json/JsonDocument.h"
#include "platform/codepage/CodePage.h"

namespace vantorel {
namespace {

// Every reply of the local service starts so when all went well; only
// other replies are read as JSON.
constexpr char kSuccessStart[] = "{\"error_code\":0,";

// SendFailure::None gives no fault, though both callers handle it before calling here. TLS and
// non-HTTP failures mean a program answers at the address but is not the service, so they carry a
// detail.
ServiceFault TransportFault(http::SendFailure failure) {
  switch (failure) {
    case http::SendFailure::None: break;
    case http::SendFailure::CertificateUntrusted: return {ServiceFaultKind::CertificateUntrusted, {}};
    case http::SendFailure::TimedOut: return {ServiceFaultKind::TimedOut, {}};
    case http::SendFailure::TlsHandshake: return {ServiceFaultKind::NotTheService, FromUtf8("TLS 握手失败")};
    case http::SendFailure::InvalidResponse: return {ServiceFaultKind::NotTheService, FromUtf8("应答不是 HTTP")};
    case http::SendFailure::CannotConnect:
    case http::SendFailure::NameNotResolved:
    case http::SendFailure::Other: return {ServiceFaultKind::Unreachable, {}};
  }
  return {};
}

Text StatusDetail(int status) { return "HTTP " + std::to_string(status); }

// The transport's own refusals: {"error":"...","error_description":"..."}.
std::optional<ServiceFault> ErrorObjectFault(const JsonDocument& reply, int status) {
  if (reply.GetType("error") != JsonValueType::String) return std::nullopt;
  const Text error = reply.GetText("error");
  // E.g. status 401, error invalid_client and description "bad secret" give "HTTP 401
  // invalid_client: bad secret".
  const Text detail = StatusDetail(status) + " " + error + ": " + reply.GetText("error_description");
  if (error == "invalid_client") return ServiceFault{ServiceFaultKind::CredentialsRefused, detail};
  return ServiceFault{ServiceFaultKind::RequestRefused, detail};
}

}  // namespace

ServiceFault TokenReplyFault(http::SendFailure failure, int status, const Text& reply) {
  if (failure != http::SendFailure::None) return TransportFault(failure);
  JsonDocument document;
  document.Parse(reply);
  // There is no success shortcut here: this runs only when no token came, so the body is read only
  // for an error object.
  if (auto fault = ErrorObjectFault(document, status)) return *fault;
  return {ServiceFaultKind::NotTheService, StatusDetail(status)};
}

ServiceFault FaceReplyFault(http::SendFailure failure, int status, const Text& reply) {
  if (failure != http::SendFailure::None) return TransportFault(failure);
  // A plain prefix test spares the parse for the usual successful reply.
  if (reply.starts_with(kSuccessStart)) return {};
  JsonDocument document;
  document.Parse(reply);
  // Any error_code is the service's word, whatever its type.
  if (const JsonValueType type = document.GetType("error_code");
      type != JsonValueType::Null && type != JsonValueType::Other) {
    const Text code = document.GetJson("error_code");
    if (code == "110" || code == "111") return {ServiceFaultKind::TokenRefused, document.GetText("error_msg")};
    // Any other code is a reply from the service itself, so there is no fault; the caller reads
    // the code from the reply.
    return {};
  }
  if (auto fault = ErrorObjectFault(document, status)) return *fault;
  return {ServiceFaultKind::NotTheService, StatusDetail(status)};
}

Text DescribeServiceFault(const ServiceFault& fault, const Text& serviceAddress) {
  const char* sentence = "";
  switch (fault.kind) {
    case ServiceFaultKind::None: return {};
    case ServiceFaultKind::Unreachable: sentence = "无法连接人脸服务 %s：该地址没有程序在监听"; break;
    case ServiceFaultKind::TimedOut: sentence = "人脸服务 %s 没有按时应答"; break;
    case ServiceFaultKind::NotTheService: sentence = "%s 上应答的不是人脸服务"; break;
    case ServiceFaultKind::CertificateUntrusted: sentence = "%s 的证书不受信任"; break;
    case ServiceFaultKind::CredentialsRefused: sentence = "人脸服务 %s 拒绝了本程序的客户端 ID 和密钥"; break;
    case ServiceFaultKind::TokenRefused: sentence = "人脸服务 %s 不接受访问令牌，重新获取后仍被拒绝"; break;
    case ServiceFaultKind::RequestRefused: sentence = "人脸服务 %s 拒绝了请求"; break;
  }
  // Each sentence holds one %s, replaced by the address after the sentence is turned from UTF-8
  // into Text.
  return Replace(FromUtf8(sentence), "%s", serviceAddress);
}

}  // namespace vantorel
