#pragma once
// The service's JSON values: nlohmann's ordered_json, so members keep the
// order they were read or added in, and replies go out in a fixed order.
#include <nlohmann/json.hpp>

namespace vantorel::service {

using Json = nlohmann::ordered_json;

}  // namespace vantorel::service
