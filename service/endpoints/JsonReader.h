#pragma once
// Reading request bodies and replies as JSON.
#include <cstddef>
#include <optional>
#include <string_view>

#include "service/endpoints/Json.h"

namespace vantorel::service {

// Nesting deeper than this is refused rather than followed.
inline constexpr std::size_t kMaxJsonDepth = 64;
// An object with more members than this (a repeated name counted again) is
// refused as soon as the next member begins.
inline constexpr std::size_t kMaxJsonMembers = 100;

// The work a parse did on member names: one probe per name looked up among
// its object's earlier names, one per name compared with another. Grows
// with the members read, not with their square.
struct JsonParseWork {
  std::size_t nameProbes = 0;
};

// Strict JSON (RFC 8259) in UTF-8, one value with optional white space around
// it. Anything else, including invalid UTF-8 and a byte-order mark, gives
// nothing. When a member name repeats, the last one's value is kept.
std::optional<Json> ParseJson(std::string_view text);
std::optional<Json> ParseJson(std::string_view text, JsonParseWork& work);

// The member called `name`, or null when there is none or `value` is no object.
const Json* FindMember(const Json& value, std::string_view name);

}  // namespace vantorel::service
