/*
 * Gives VANTOREL_SERVICE_URL as the service address, or nothing when it is unset or empty.
 */
#include "face/ServiceAddress.h"

#include <cstdlib>

namespace vantorel {

std::optional<Text> ServiceAddressFromEnvironment() {
  const char* url = std::getenv("VANTOREL_SERVICE_URL");
  if (url == nullptr || *url == '\0') return std::nullopt;
  return Text(url);
}

}  // namespace vantorel
