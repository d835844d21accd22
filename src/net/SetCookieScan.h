#pragma once
// Reads the "Set-Cookie:" entries out of a raw response header block.
#include <vector>

#include "base/Text.h"

namespace vantorel {

// The first "Set-Cookie:" is always found ignoring case; this says how the
// later ones are searched. The collectors that fill a jar or the system store
// use ExactCase, the read-only lookup uses IgnoreCase.
enum class LaterSetCookies { ExactCase, IgnoreCase };

// Each pair in header order: the text after "Set-Cookie:" up to and including
// the next ";", leading blanks removed (‹Set-Cookie: sid=abc; path=/› gives
// ‹sid=abc;›). A pair never reaches past the end of its own line: an entry
// without ";" ends there and gets the ";" every pair ends with
// (‹Set-Cookie: x=1› gives ‹x=1;›); an entry with nothing on its line gives
// no pair.
std::vector<Text> ScanSetCookiePairs(const Text& headers, LaterSetCookies later);

// 1-based position of the byte that ends a cookie value starting at `start`:
// its ";", or the CR or LF that ends its line, or one past the text's end.
int CookieValueEnd(const Text& headers, int start);

}  // namespace vantorel
