#include "base/Utf8.h"

#include <optional>

namespace vantorel {
namespace {

// The engine's loose reading: the number of continuation bytes after `lead`
// and the bits it carries, or nothing for a byte that cannot start a form.
struct Utf8Lead {
  int continuations;
  char32_t value;
};

std::optional<Utf8Lead> ReadLead(unsigned char lead) {
  if (lead < 0x80) return Utf8Lead{0, lead};
  if ((lead & 0xE0) == 0xC0) return Utf8Lead{1, static_cast<char32_t>(lead & 0x1F)};
  if ((lead & 0xF0) == 0xE0) return Utf8Lead{2, static_cast<char32_t>(lead & 0x0F)};
  if ((lead & 0xF8) == 0xF0) return Utf8Lead{3, static_cast<char32_t>(lead & 0x07)};
  return std::nullopt;
}

constexpr char16_t kReplacement = 0xFFFD;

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

// The character at the start of `bytes` (not empty) under the strict rule:
// the bytes it takes and its code point, or, when it is ill-formed, the
// length of the maximal part that stands for one U+FFFD and no code point.
struct StrictCharacter {
  std::size_t length;
  std::optional<char32_t> codePoint;
};

StrictCharacter ReadStrictCharacter(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {1, lead};
  const StrictLead kind = ClassifyStrictLead(lead);
  if (kind.continuations == 0) return {1, std::nullopt};
  char32_t codePoint = lead & (0x3F >> kind.continuations);
  std::size_t length = 1;
  for (int taken = 0; taken < kind.continuations; ++taken, ++length) {
    if (length == bytes.size()) return {length, std::nullopt};
    const auto byte = static_cast<unsigned char>(bytes[length]);
    const unsigned char low = taken == 0 ? kind.low : 0x80;
    const unsigned char high = taken == 0 ? kind.high : 0xBF;
    if (byte < low || byte > high) return {length, std::nullopt};
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  return {length, codePoint};
}

std::u16string ReadStrict(std::string_view bytes) {
  std::u16string wide;
  wide.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const StrictCharacter character = ReadStrictCharacter(bytes.substr(pos));
    if (character.codePoint)
      AppendCodePoint(wide, *character.codePoint);
    else
      wide += kReplacement;
    pos += character.length;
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
  for (std::size_t pos = 0; pos < text.size();) {
    const StrictCharacter character = ReadStrictCharacter(text.substr(pos));
    if (!character.codePoint) return false;
    pos += character.length;
  }
  return true;
}

// An ill-formed part never swallows the start of a well-formed character (it
// ends before the first byte that could not continue it), so reading from the
// front finds every well-formed multi-byte character there is.
bool HasUtf8MultiByteSequence(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const StrictCharacter character = ReadStrictCharacter(text.substr(pos));
    if (character.codePoint && character.length > 1) return true;
    pos += character.length;
  }
  return false;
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
