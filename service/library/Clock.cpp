/*
 * Reads the system clock at each call, truncated to whole seconds since the Unix epoch.
 */
#include "service/library/Clock.h"

#include <chrono>

namespace vantorel::service {

Clock SystemClock() {
  return [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
}

}  // namespace vantorel::service
