#pragma once
// Base64 for the client, the service and the tests.
#include <optional>
#include <string_view>

#include "base/Text.h"

namespace vantorel {

// RFC 4648 base64 with padding and no line breaks.
Text EncodeBase64(const Bytes& data);
Text EncodeBase64(std::string_view data);

// The bytes of standard base64 text (padding optional); nothing when the
// text holds any other character or has an impossible length. The client
// reads services' replies with it.
std::optional<Bytes> DecodeBase64(std::string_view text);

// Strict base64 (RFC 4648, section 4): the standard alphabet, padding to a
// multiple of four characters, no white space, and zero bits after the data;
// nothing for any other text. The service reads requests with it, so that
// two texts never stand for the same picture.
std::optional<Bytes> DecodeBase64Strict(std::string_view text);

}  // namespace vantorel
