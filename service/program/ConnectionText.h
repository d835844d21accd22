#pragma once
// Connection strings as the service may print them: a password in one is
// readable by every local user (in /proc while the service runs, in logs
// afterwards), so it is never shown, and one given at all is warned about.
#include <string>
#include <string_view>

namespace vantorel::service {

// `text` with the password of its user part ("user:PASSWORD@") and every
// "password=VALUE" replaced by "***"; mistyped schemes are masked alike.
std::string MaskedConnectionText(std::string_view text);

// True when `text` carries a password (user part or password=).
bool CarriesPassword(std::string_view text);

// The warning for a connection string that carries a password.
extern const char* const kPasswordInUriWarning;

}  // namespace vantorel::service
