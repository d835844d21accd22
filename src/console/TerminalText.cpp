/*
 * Escapes control bytes in text before it reaches a terminal, keeping valid UTF-8 characters
 * intact.
 */
#include "console/TerminalText.h"

#include <cstdio>

#include "base/Utf8.h"

namespace vantorel {
namespace {

std::string Escaped(const char* form, unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, form, byte);
  return text;
}

}  // namespace

std::string TerminalText(std::string_view text) {
  const bool utf8 = IsValidUtf8(text);
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool c1InUtf8 = utf8 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (byte < 0x20 || byte == 0x7F || (!utf8 && byte >= 0x80))
      shown += Escaped("\\x%02X", byte);
    else if (c1InUtf8)
      shown += Escaped("\\u00%02X", static_cast<unsigned char>(text[++i]));
    else
      shown += text[i];
  }
  return shown;
}

}  // namespace vantorel
