#pragma once
// The engine's JSON text leaves format characters, the C1 controls, the
// separators and the noncharacters as they are; code page 936 has no bytes
// for them and would write "?". Written as \uXXXX escapes (lower-case hex)
// they survive the conversion and read back the same. Outside its strings a
// JSON text is ASCII, so every unit escaped here stands inside a string.
#include <string>

namespace vantorel {

std::u16string EscapeForCodePage936(std::u16string json);

}  // namespace vantorel
