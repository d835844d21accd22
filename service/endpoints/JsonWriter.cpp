#include "service/endpoints/JsonWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vantorel::service {
namespace {

// The library writes backspace and form feed as \b and \f; replies have always
// spelt them \u0008 and \u000c, like every other control character.
std::string SpellOutShortEscapes(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] != '\\') continue;
    // Every backslash of the library's output starts an escape.
    const char escape = text[++i];
    if (escape == 'b') out += "u0008";
    else if (escape == 'f') out += "u000c";
    else out += escape;
  }
  return out;
}

bool HasShortEscape(const std::string& text) {
  return text.find("\\b") != std::string::npos || text.find("\\f") != std::string::npos;
}

}  // namespace

std::string WriteJson(const Json& value) {
  std::string text = value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
  return HasShortEscape(text) ? SpellOutShortEscapes(text) : text;
}

// The library writes a double in its shortest form ("80.0", "1e-07"), so the
// value is rounded through its two-decimal text here. Whole results become
// integers; for the others the library's shortest form of the text's double
// is that text again (the tests go through every score and location there is).
Json TwoDecimals(double value) {
  if (!std::isfinite(value)) return nullptr;
  char text[400];  // the largest double has 309 digits
  std::snprintf(text, sizeof text, "%.2f", value);
  const double rounded = std::strtod(text, nullptr);
  if (rounded == std::floor(rounded) && std::fabs(rounded) < 9e18) return static_cast<std::int64_t>(rounded);
  return rounded;
}

}  // namespace vantorel::service
