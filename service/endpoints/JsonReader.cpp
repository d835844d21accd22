#include "service/endpoints/JsonReader.h"

namespace vantorel::service {
namespace {

using TreeBuilder = nlohmann::detail::json_sax_dom_parser<Json>;

// The tree builder behind the library's own parse (an internal class of
// nlohmann-json 3.11), stopped as soon as a value would sit deeper than
// kMaxJsonDepth: the library's callback parser can only drop such a value and
// goes on reading to the bottom of it, however deep a hostile body goes.
class DepthLimitedBuilder : public TreeBuilder {
 public:
  explicit DepthLimitedBuilder(Json& root) : TreeBuilder(root, /*allow_exceptions=*/false) {}

  bool null() { return Fits() && TreeBuilder::null(); }
  bool boolean(bool value) { return Fits() && TreeBuilder::boolean(value); }
  bool number_integer(number_integer_t value) { return Fits() && TreeBuilder::number_integer(value); }
  bool number_unsigned(number_unsigned_t value) { return Fits() && TreeBuilder::number_unsigned(value); }
  bool number_float(number_float_t value, const string_t& text) {
    return Fits() && TreeBuilder::number_float(value, text);
  }
  bool string(string_t& value) { return Fits() && TreeBuilder::string(value); }
  bool start_object(std::size_t size) { return Enter() && TreeBuilder::start_object(size); }
  bool start_array(std::size_t size) { return Enter() && TreeBuilder::start_array(size); }
  bool end_object() {
    --depth_;
    return TreeBuilder::end_object();
  }
  bool end_array() {
    --depth_;
    return TreeBuilder::end_array();
  }

 private:
  bool Fits() const { return depth_ < kMaxJsonDepth; }
  bool Enter() {
    if (!Fits()) return false;
    ++depth_;
    return true;
  }

  std::size_t depth_ = 0;  // containers open around the next value
};

// The library skips a leading byte-order mark and takes a NUL byte for the end
// of the text; JSON text has neither, not even inside a string.
bool HasMarkOrNul(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string_view::npos;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text) {
  if (HasMarkOrNul(text)) return std::nullopt;
  Json root;
  DepthLimitedBuilder builder(root);
  const char* begin = text.data();
  if (!Json::sax_parse(begin, begin + text.size(), &builder, Json::input_format_t::json, /*strict=*/true,
                       /*ignore_comments=*/false))
    return std::nullopt;
  return root;
}

const Json* FindMember(const Json& value, std::string_view name) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(name);
  return found == value.end() ? nullptr : &*found;
}

}  // namespace vantorel::service
