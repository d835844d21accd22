#include "app/ReplyState.h"

#include <span>
#include <string_view>
#include <utility>

#include "platform/codepage/CodePage.h"

namespace vantorel {

// The member's JSON text, read in place: the number 0 reads "0", the string
// "0" reads "\"0\"" and counts as a failure. A member document would load the
// quoted text through eval, which runs a string's content as script and so
// turns the string "0" into the number 0.
Text ReplyState::ReadErrorCode() const { return replyDocument.GetJson("error_code"); }

void ReplyState::EvaluateReply(const Text& reply) {
  replyDocument.Parse(reply);
  Text code = ReadErrorCode();
  if (code == "0") {
    replySucceeded = 1;
    return;
  }
  replySucceeded = 0;
  errorCode = std::move(code);
  errorMessage = replyDocument.GetText("error_msg");
  errorDescription = DescribeErrorCode(errorCode);
}

void ReplyState::Release() {
  errorCode.clear();
  errorDescription.clear();
  errorMessage.clear();
  replyDocument.Release();
}

namespace {

struct Description {
  std::string_view code;
  std::string_view utf8;
};

Text LookUp(std::span<const Description> descriptions, const Text& code) {
  for (const auto& description : descriptions)
    if (code == description.code) return FromUtf8(description.utf8);
  return {};
}

}  // namespace

Text DescribeErrorCode(const Text& code) {
  static constexpr Description kDescriptions[] = {
      {"222001", "必要参数未传入"}, {"223105", "该人脸已存在"}, {"223106", "该人脸已存在"},
      {"223114", "脸部不清晰"},     {"222202", "未检测到人脸"},
  };
  return LookUp(kDescriptions, code);
}

Text DescribeLibraryErrorCode(const Text& code) {
  static constexpr Description kDescriptions[] = {
      {"110", "访问令牌无效"},         {"111", "访问令牌已过期"},       {"222002", "参数格式错误"},
      {"223101", "该用户组已存在"},   {"223102", "该用户组不存在"},   {"223103", "该用户不存在"},
      {"223104", "该用户人脸数已达上限"}, {"223106", "该人脸不存在"}, {"1", "服务内部错误"},
  };
  const Text description = LookUp(kDescriptions, code);
  return description.empty() ? DescribeErrorCode(code) : description;
}

}  // namespace vantorel
