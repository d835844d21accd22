#include "json/JsonTextEscapes.h"

#include <algorithm>

namespace vantorel {
namespace {

struct UnitRange {
  char16_t first;
  char16_t last;
};

// In ascending order.
constexpr UnitRange kEscapedRanges[] = {
    {0x007F, 0x009F}, {0x00AD, 0x00AD}, {0x0600, 0x0604}, {0x070F, 0x070F}, {0x17B4, 0x17B5},
    {0x200C, 0x200F}, {0x2028, 0x202F}, {0x2060, 0x206F}, {0xFEFF, 0xFEFF}, {0xFFF0, 0xFFFF},
};

bool IsEscaped(char16_t unit) {
  for (const UnitRange& range : kEscapedRanges) {
    if (unit < range.first) return false;
    if (unit <= range.last) return true;
  }
  return false;
}

void AppendEscape(std::u16string& out, char16_t unit) {
  constexpr char16_t kHex[] = u"0123456789abcdef";
  out += u"\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

}  // namespace

std::u16string EscapeForCodePage936(std::u16string json) {
  // Most texts have nothing to escape: they go back as they came.
  const auto first = std::find_if(json.begin(), json.end(), IsEscaped);
  if (first == json.end()) return json;
  std::u16string out(json.begin(), first);
  out.reserve(json.size() + json.size() / 8);
  for (auto unit = first; unit != json.end(); ++unit) {
    if (IsEscaped(*unit)) {
      AppendEscape(out, *unit);
    } else {
      out += *unit;
    }
  }
  return out;
}

}  // namespace vantorel
