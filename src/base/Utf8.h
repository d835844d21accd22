#pragma once
// The one UTF-8 codec of the program: checking, and converting from and to
// UTF-16 for the code-page layer, the script engine's text and the service.
#include <string>
#include <string_view>

namespace vantorel {

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Whether `text` holds at least one well-formed character of two or more
// bytes, wherever it stands among other bytes.
bool HasUtf8MultiByteSequence(std::string_view text);

void AppendUtf8(std::string& out, char32_t codePoint);

inline bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

enum class Utf8Reading {
  // Well-formed UTF-8 only; one U+FFFD per maximal invalid part.
  Strict,
  // The script engine's own text (CESU-8): surrogates encoded on their own
  // and any 1- to 4-byte form are taken; a byte that starts no form, or a
  // form cut short, gives U+FFFD.
  Engine,
};
std::u16string Utf8ToUtf16(std::string_view bytes, Utf8Reading reading = Utf8Reading::Strict);

enum class Utf8Writing {
  // A surrogate pair becomes one 4-byte form; a lone surrogate U+FFFD.
  Standard,
  // Each UTF-16 unit on its own, surrogates included (CESU-8), as the
  // script engine keeps its strings.
  Engine,
};
std::string Utf16ToUtf8(std::u16string_view wide, Utf8Writing writing = Utf8Writing::Standard);

}  // namespace vantorel
