#include "json/JsonTextEscapes.h"

#include <algorithm>
#include <cstddef>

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

// Blocks below the first escaped unit are skipped whole: the loop over a
// block has no early exit, so the compiler can vectorise it, and JSON text is
// mostly ASCII.
constexpr std::size_t kBlock = 32;

bool BelowEscapes(const char16_t* block) {
  char16_t highest = 0;
  for (std::size_t i = 0; i < kBlock; ++i) highest = std::max(highest, block[i]);
  return highest < kEscapedRanges[0].first;
}

std::size_t FindEscaped(const std::u16string& json, std::size_t from) {
  std::size_t at = from;
  while (at < json.size()) {
    if (json.size() - at >= kBlock && BelowEscapes(json.data() + at)) {
      at += kBlock;
      continue;
    }
    for (const std::size_t end = std::min(at + kBlock, json.size()); at < end; ++at)
      if (IsEscaped(json[at])) return at;
  }
  return json.size();
}

void AppendEscape(std::u16string& out, char16_t unit) {
  constexpr char16_t kHex[] = u"0123456789abcdef";
  out += u"\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

}  // namespace

std::u16string EscapeForCodePage936(std::u16string json) {
  std::size_t next = FindEscaped(json, 0);
  // Most texts have nothing to escape: they go back as they came.
  if (next == json.size()) return json;
  std::u16string out;
  out.reserve(json.size() + json.size() / 8);
  std::size_t copied = 0;
  while (next < json.size()) {
    out.append(json, copied, next - copied);
    AppendEscape(out, json[next]);
    copied = next + 1;
    next = FindEscaped(json, copied);
  }
  out.append(json, copied);
  return out;
}

}  // namespace vantorel
