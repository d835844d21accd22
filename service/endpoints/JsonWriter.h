#pragma once
// Writing replies as compact JSON text.
#include <string>

#include "service/endpoints/Json.h"

namespace vantorel::service {

// Compact text, members in order, text as UTF-8 (never \u escapes) and
// control characters as escapes. Bytes that are no UTF-8 become U+FFFD.
std::string WriteJson(const Json& value);

// `value` with at most two digits after the point and no trailing zeros,
// whole numbers without a point; null when it is not finite.
Json TwoDecimals(double value);

}  // namespace vantorel::service
