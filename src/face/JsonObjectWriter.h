#pragma once
// A flat JSON object written member by member, for the face library's small
// request bodies. Strings are escaped as JSON string content and stay CP936;
// the client turns the whole body into UTF-8 on its way out.
#include <string_view>

#include "base/Text.h"

namespace vantorel {

class JsonObjectWriter {
 public:
  JsonObjectWriter& Add(std::string_view name, const Text& value);
  JsonObjectWriter& Add(std::string_view name, int value);
  // The shortest text that reads back as `value`; null when it is no finite number.
  JsonObjectWriter& AddNumber(std::string_view name, double value);
  JsonObjectWriter& AddObject(std::string_view name, const JsonObjectWriter& object);
  // The object, "{}" when nothing was added.
  Text Finish() const { return "{" + members_ + "}"; }

 private:
  void StartMember(std::string_view name);

  Text members_;
};

}  // namespace vantorel
