#include "service/program/ConnectionText.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace vantorel::service {
namespace {

constexpr std::string_view kMask = "***";
constexpr std::string_view kPasswordKey = "password=";

struct Span {
  std::size_t start = 0;
  std::size_t end = 0;
};

// The password of "scheme://user:PASSWORD@host": after the first ':' of the
// user part, which ends at the last '@' before any query. Without "//" the
// user part is taken from the start, so a mistyped scheme hides more, not less.
std::optional<Span> UserPassword(std::string_view text) {
  const std::string_view beforeQuery = text.substr(0, text.find('?'));
  const std::size_t at = beforeQuery.rfind('@');
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t slashes = beforeQuery.substr(0, at).find("//");
  const std::size_t userStart = slashes == std::string_view::npos ? 0 : slashes + 2;
  const std::size_t colon = beforeQuery.substr(0, at).find(':', userStart);
  if (colon == std::string_view::npos) return std::nullopt;
  return Span{colon + 1, at};
}

// The value of the first "password=" at or after `from`, up to '&' or white space.
std::optional<Span> PasswordValue(std::string_view text, std::size_t from) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::size_t key = lower.find(kPasswordKey, from);
  if (key == std::string::npos) return std::nullopt;
  const std::size_t start = key + kPasswordKey.size();
  const std::size_t end = std::min(lower.find('&', start), lower.find_first_of(" \t\r\n", start));
  return Span{start, std::min(end, text.size())};
}

}  // namespace

const char* const kPasswordInUriWarning =
    "warning: the database URI carries a password, which every local user can read while the service runs; "
    "keep it in ~/.pgpass or PGPASSWORD instead";

std::string MaskedConnectionText(std::string_view text) {
  std::string masked(text);
  if (const auto password = UserPassword(masked))
    masked.replace(password->start, password->end - password->start, kMask);
  for (std::size_t from = 0; const auto value = PasswordValue(masked, from);) {
    masked.replace(value->start, value->end - value->start, kMask);
    from = value->start + kMask.size();
  }
  return masked;
}

bool CarriesPassword(std::string_view text) { return UserPassword(text) || PasswordValue(text, 0); }

}  // namespace vantorel::service
