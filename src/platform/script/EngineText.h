#pragma once
// Texts cross into the engine as code page 936 -> UTF-16 -> the engine's own
// form and back. The engine keeps strings as extended UTF-8 over UTF-16 units
// (CESU-8: a character outside the BMP is two encoded surrogates), so every
// conversion goes unit by unit through UTF-16.
#include <string>
#include <string_view>

#include "base/Text.h"

namespace vantorel {

std::string TextToEngine(const Text& text);
std::string WideToEngine(std::u16string_view wide);
// Malformed engine bytes become U+FFFD; the host converts the result to code
// page 936 itself.
std::u16string EngineToWide(std::string_view engineBytes);

}  // namespace vantorel
