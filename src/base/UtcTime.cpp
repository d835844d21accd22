/*
 * Formats seconds as UTC text through gmtime_r and strftime.
 */
#include "base/UtcTime.h"

#include <ctime>

namespace vantorel {

std::string UtcText(std::int64_t seconds, const char* format) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[64];
  // A result longer than the buffer gives 0, so an empty string.
  const std::size_t length = std::strftime(text, sizeof text, format, &parts);
  return std::string(text, length);
}

}  // namespace vantorel
