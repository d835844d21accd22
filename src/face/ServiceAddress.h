#pragma once
#include <optional>

#include "base/Text.h"

namespace vantorel {

// VANTOREL_SERVICE_URL, when set and not empty, replaces the service address
// built into the program, so one build can talk to a service on another
// port or host.
std::optional<Text> ServiceAddressFromEnvironment();

}  // namespace vantorel
