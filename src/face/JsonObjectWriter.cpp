/*
 * Appends members to one string, escaping each name and text value as JSON, and wraps them in
 * braces only when finished.
 */
#include "face/JsonObjectWriter.h"

#include <charconv>
#include <cmath>
#include <string>

#include "face/RequestTemplates.h"

namespace vantorel {

void JsonObjectWriter::StartMember(std::string_view name) {
  // A comma goes before every member but the first.
  if (!members_.empty()) members_ += ',';
  members_ += '"';
  members_ += EscapeJsonString(Text(name));
  members_ += "\":";
}

JsonObjectWriter& JsonObjectWriter::Add(std::string_view name, const Text& value) {
  StartMember(name);
  members_ += '"' + EscapeJsonString(value) + '"';
  return *this;
}

JsonObjectWriter& JsonObjectWriter::Add(std::string_view name, int value) {
  StartMember(name);
  members_ += std::to_string(value);
  return *this;
}

JsonObjectWriter& JsonObjectWriter::AddNumber(std::string_view name, double value) {
  StartMember(name);
  if (!std::isfinite(value)) {
    members_ += "null";
    return *this;
  }
  char text[32];
  // std::to_chars writes the shortest round-trip form, and 32 bytes hold the longest form a double
  // needs.
  const auto written = std::to_chars(text, text + sizeof text, value);
  members_.append(text, written.ptr);
  return *this;
}

JsonObjectWriter& JsonObjectWriter::AddObject(std::string_view name, const JsonObjectWriter& object) {
  StartMember(name);
  // The nested object is written as its Finish text at the time of the call.
  members_ += object.Finish();
  return *this;
}

}  // namespace vantorel
