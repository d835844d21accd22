/*
 * Thin wrappers that pick the engine's UTF-8 variant for each direction; code page 936 text
 * reaches the engine by way of UTF-16.
 */
#include "platform/script/EngineText.h"

#include "base/Utf8.h"
#include "platform/codepage/CodePage.h"

namespace vantorel {

std::string WideToEngine(std::u16string_view wide) { return Utf16ToUtf8(wide, Utf8Writing::Engine); }

std::u16string EngineToWide(std::string_view bytes) { return Utf8ToUtf16(bytes, Utf8Reading::Engine); }

std::string TextToEngine(const Text& text) {
  return WideToEngine(MultiByteToWide(kCodePage936, text));
}

}  // namespace vantorel
