#pragma once
// A moment as UTC text, the way replies and logs print it.
#include <cstdint>
#include <string>

namespace vantorel {

// `seconds` since 1970 laid out by strftime's `format`.
std::string UtcText(std::int64_t seconds, const char* format);

}  // namespace vantorel
