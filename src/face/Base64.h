#pragma once
#include <optional>
#include <string_view>

#include "base/Text.h"

namespace vantorel {

// RFC 4648 base64 with padding and no line breaks.
Text EncodeBase64(const Bytes& data);

// The bytes of standard base64 text (padding optional); nothing when the
// text holds any other character or has an impossible length.
std::optional<Bytes> DecodeBase64(std::string_view text);

}  // namespace vantorel
