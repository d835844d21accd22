#include "base/Utf8.h"

#include <optional>

namespace vantorel {
namespace {

// The number of continuation bytes after `lead` and the smallest code point
// that many may encode, or nothing for a byte that cannot start a character.
struct Utf8Lead {
  int continuations;
  char32_t minimum;
  char32_t value;
};

std::optional<Utf8Lead> ReadLead(unsigned char lead) {
  if (lead < 0x80) return Utf8Lead{0, 0, lead};
  if ((lead & 0xE0) == 0xC0) return Utf8Lead{1, 0x80, static_cast<char32_t>(lead & 0x1F)};
  if ((lead & 0xF0) == 0xE0) return Utf8Lead{2, 0x800, static_cast<char32_t>(lead & 0x0F)};
  if ((lead & 0xF8) == 0xF0) return Utf8Lead{3, 0x10000, static_cast<char32_t>(lead & 0x07)};
  return std::nullopt;
}

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendCodePoint(std::u16string& out, char32_t codePoint) {
  if (codePoint < 0x10000) {
    out += static_cast<char16_t>(codePoint);
  } else if (codePoint <= 0x10FFFF) {
    codePoint -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (codePoint >> 10));
    out += static_cast<char16_t>(0xDC00 | (codePoint & 0x3FF));
  } else {
    out += kReplacement;
  }
}

// How many continuation bytes follow a well-formed `lead`, and the range the
// first of them must lie in (which rules out overlong forms and surrogates).
struct StrictLead {
  int continuations;
  unsigned char low, high;
};

StrictLead ClassifyStrictLead(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {1, 0x80, 0xBF};
  if (lead == 0xE0) return {2, 0xA0, 0xBF};
  if (lead == 0xED) return {2, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {2, 0x80, 0xBF};
  if (lead == 0xF0) return {3, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {3, 0x80, 0xBF};
  if (lead == 0xF4) return {3, 0x80, 0x8F};
  return {0, 0, 0};
}

std::u16string ReadStrict(std::string_view bytes) {
  std::u16string wide;
  wide.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[pos++]);
    if (lead < 0x80) {
      wide += static_cast<char16_t>(lead);
      continue;
    }
    const StrictLead kind = ClassifyStrictLead(lead);
    char32_t cp = lead & (0x3F >> kind.continuations);
    int taken = 0;
    for (; taken < kind.continuations && pos < bytes.size(); ++taken, ++pos) {
      const auto byte = static_cast<unsigned char>(bytes[pos]);
      const unsigned char low = taken == 0 ? kind.low : 0x80;
      const unsigned char high = taken == 0 ? kind.high : 0xBF;
      if (byte < low || byte > high) break;
      cp = (cp << 6) | (byte & 0x3F);
    }
    if (kind.continuations == 0 || taken < kind.continuations)
      wide += kReplacement;
    else
      AppendCodePoint(wide, cp);
  }
  return wide;
}

// The engine may hold up to 4-byte forms (code points made by its 32-bit
// String.fromCharCode).
std::u16string ReadEngine(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto lead = ReadLead(static_cast<unsigned char>(bytes[at++]));
    if (!lead) {
      out += kReplacement;
      continue;
    }
    char32_t codePoint = lead->value;
    int taken = 0;
    while (taken < lead->continuations && at < bytes.size() &&
           (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80) {
      codePoint = (codePoint << 6) | (static_cast<unsigned char>(bytes[at++]) & 0x3F);
      ++taken;
    }
    if (taken < lead->continuations)
      out += kReplacement;
    else
      AppendCodePoint(out, codePoint);
  }
  return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view bytes, Utf8Reading reading) {
  return reading == Utf8Reading::Strict ? ReadStrict(bytes) : ReadEngine(bytes);
}

std::string Utf16ToUtf8(std::u16string_view wide, Utf8Writing writing) {
  std::string bytes;
  bytes.reserve(wide.size() * 3);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t cp = wide[i];
    const bool standard = writing == Utf8Writing::Standard;
    if (standard && IsHighSurrogate(wide[i]) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1]))
      cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[++i] - 0xDC00);
    else if (standard && (IsHighSurrogate(wide[i]) || IsLowSurrogate(wide[i])))
      cp = kReplacement;
    AppendUtf8(bytes, cp);
  }
  return bytes;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = ReadLead(static_cast<unsigned char>(text[i++]));
    if (!lead || text.size() - i < static_cast<std::size_t>(lead->continuations)) return false;
    char32_t codePoint = lead->value;
    for (int k = 0; k < lead->continuations; ++k) {
      const auto byte = static_cast<unsigned char>(text[i++]);
      if ((byte & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    if (codePoint < lead->minimum || codePoint > 0x10FFFF) return false;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace vantorel
