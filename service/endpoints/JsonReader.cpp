#include "service/endpoints/JsonReader.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantorel::service {
namespace {

// Where each member name of one object sits among its members. The object
// type itself finds a name by walking its members, which made reading n
// members cost n squared.
class MemberIndex {
 public:
  explicit MemberIndex(JsonParseWork& work) : names_(0, Hash{&work}, Equal{&work}) {}

  // The position of `name`, taking `next` for a name not seen before.
  std::pair<std::size_t, bool> Place(const std::string& name, std::size_t next) {
    const auto [at, added] = names_.try_emplace(name, next);
    return {at->second, added};
  }

 private:
  struct Hash {
    JsonParseWork* work;
    std::size_t operator()(const std::string& name) const {
      ++work->nameProbes;
      return std::hash<std::string>{}(name);
    }
  };
  struct Equal {
    JsonParseWork* work;
    bool operator()(const std::string& a, const std::string& b) const {
      ++work->nameProbes;
      return a == b;
    }
  };
  std::unordered_map<std::string, std::size_t, Hash, Equal> names_;
};

// Builds the value the library's parser reads, refusing (and so stopping the
// parser at once) a value deeper than kMaxJsonDepth or an object member
// beyond kMaxJsonMembers: the library's own builders can only drop such a
// value and read on to its end, however large a hostile body makes it.
class TreeBuilder {
 public:
  TreeBuilder(Json& root, JsonParseWork& work) : root_(root), work_(work) {}

  bool null() { return Put(Json(nullptr)); }
  bool boolean(bool value) { return Put(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return Put(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return Put(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return Put(Json(value)); }
  bool string(Json::string_t& value) { return Put(Json(std::move(value))); }
  bool binary(Json::binary_t&) { return false; }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool key(Json::string_t& name);
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

 private:
  struct Container {
    Json* value;
    std::size_t members = 0;           // read so far, repeats included
    std::optional<MemberIndex> index = std::nullopt;  // for objects only
    Json* slot = nullptr;              // the member whose value comes next
  };

  Json* Place(Json value);
  bool Put(Json value) { return Place(std::move(value)) != nullptr; }
  bool Open(Json value);
  bool Close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  JsonParseWork& work_;
  std::vector<Container> open_;
};

bool TreeBuilder::key(Json::string_t& name) {
  Container& object = open_.back();
  if (++object.members > kMaxJsonMembers) return false;
  auto& members = object.value->get_ref<Json::object_t&>();
  const auto [at, added] = object.index->Place(name, members.size());
  if (added) members.emplace_back(std::move(name), Json());
  object.slot = &(members.begin() + static_cast<std::ptrdiff_t>(at))->second;
  return true;
}

Json* TreeBuilder::Place(Json value) {
  if (open_.size() >= kMaxJsonDepth) return nullptr;
  if (open_.empty()) {
    root_ = std::move(value);
    return &root_;
  }
  Container& parent = open_.back();
  if (parent.value->is_array()) {
    auto& items = parent.value->get_ref<Json::array_t&>();
    items.push_back(std::move(value));
    return &items.back();
  }
  *parent.slot = std::move(value);
  return parent.slot;
}

// A container's address holds while it is open: its parent takes nothing
// new until it closes.
bool TreeBuilder::Open(Json value) {
  const bool object = value.is_object();
  Json* placed = Place(std::move(value));
  if (!placed) return false;
  Container& opened = open_.emplace_back(Container{placed});
  if (object) opened.index.emplace(work_);
  return true;
}

// The library skips a leading byte-order mark and takes a NUL byte for the end
// of the text; JSON text has neither, not even inside a string.
bool HasMarkOrNul(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string_view::npos;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, JsonParseWork& work) {
  if (HasMarkOrNul(text)) return std::nullopt;
  Json root;
  TreeBuilder builder(root, work);
  const char* begin = text.data();
  if (!Json::sax_parse(begin, begin + text.size(), &builder, Json::input_format_t::json, /*strict=*/true,
                       /*ignore_comments=*/false))
    return std::nullopt;
  return root;
}

std::optional<Json> ParseJson(std::string_view text) {
  JsonParseWork unused;
  return ParseJson(text, unused);
}

const Json* FindMember(const Json& value, std::string_view name) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(name);
  return found == value.end() ? nullptr : &*found;
}

}  // namespace vantorel::service
