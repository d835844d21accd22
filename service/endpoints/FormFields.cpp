/*
 * Looks up one field in an ampersand-separated list of name=value pairs, decoding each name before
 * comparing it with the one asked for, and decoding only the value that is returned.
 */
#include "service/endpoints/FormFields.h"

namespace vantorel::service {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' that starts no valid escape stays as it is.
std::string Decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      // Two hex digits make one byte: "%4a" gives 4*16+10 = 74, which is 'J', and the loop then
      // skips the two digits.
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string FieldValue(std::string_view fields, std::string_view name) {
  while (!fields.empty()) {
    const std::size_t end = fields.find('&');
    const std::string_view field = fields.substr(0, end);
    const std::size_t equals = field.find('=');
    if (Decoded(field.substr(0, equals)) == name)
      return equals == std::string_view::npos ? std::string() : Decoded(field.substr(equals + 1));
    if (end == std::string_view::npos) break;
    fields.remove_prefix(end + 1);
  }
  return {};
}

}  // namespace vantorel::service
