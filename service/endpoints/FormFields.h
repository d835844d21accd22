#pragma once
// Fields of a query string or of an application/x-www-form-urlencoded body.
#include <string>
#include <string_view>

namespace vantorel::service {

// The decoded value of the first field called `name` ('+' is a space),
// empty when there is none.
std::string FieldValue(std::string_view fields, std::string_view name);

}  // namespace vantorel::service
