#pragma once
// Request bodies as UTF-8, read from GB18030 when they are not UTF-8 at all.
#include <optional>
#include <string>
#include <string_view>

#include "base/Utf8.h"

namespace vantorel::service {

// Request bodies arrive in UTF-8, but a client that sends its text in the
// Chinese ANSI code page (GBK/GB18030) is understood too, as long as the body
// holds no valid UTF-8 multi-byte sequence at all. Nothing when the bytes are
// neither, or are UTF-8 with invalid bytes among them.
std::optional<std::string> BodyToUtf8(std::string_view body);

}  // namespace vantorel::service
