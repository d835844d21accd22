#include "face/JsonObjectWriter.h"

#include <string>

#include "face/RequestTemplates.h"

namespace vantorel {

void JsonObjectWriter::StartMember(std::string_view name) {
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

}  // namespace vantorel
