/*
 * Converts between UTF-16 and code page 936 bytes through the Cp936 table, and picks a converter
 * by code page number, sending UTF-8 to base/Utf8. Decoding yields U+FFFD and encoding yields '?'
 * where the table has no entry, so FromUtf8 and ToUtf8 lose any character outside the code page.
 */
#include "platform/codepage/CodePage.h"

#include "base/Utf8.h"
#include "platform/codepage/Cp936Table.h"

namespace vantorel {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char kDefaultChar = '?';

std::u16string DecodeCp936(std::string_view bytes) {
  const Cp936Table& table = Cp936();
  std::u16string wide;
  wide.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    if (lead < 0x80) {
      wide += static_cast<char16_t>(lead);
      ++pos;
    } else if (lead == 0x80) {
      wide += u'\u20AC';
      ++pos;
    } else if (lead == 0xFF || pos + 1 == bytes.size()) {
      wide += kReplacement;
      ++pos;
    } else {
      const auto trail = static_cast<unsigned char>(bytes[pos + 1]);
      // The table is indexed by both bytes, so lead 0xB0 and trail 0xA1 read entry 0xB0A1; a 0
      // there means the pair is unmapped.
      const char16_t unit = table.doubleByte[lead << 8 | trail];
      if (unit != 0) {
        wide += unit;
        pos += 2;
      } else {
        // A byte that cannot follow the lead is read again on its own.
        const bool pairShaped = trail >= 0x40 && trail != 0x7F && trail != 0xFF;
        wide += kReplacement;
        pos += pairShaped ? 2 : 1;
      }
    }
  }
  return wide;
}

std::string EncodeCp936(std::u16string_view wide) {
  const Cp936Table& table = Cp936();
  std::string bytes;
  bytes.reserve(wide.size() * 2);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const char16_t unit = wide[i];
    // NUL is handled before the lookup because a 0 table entry means unmapped and would turn it
    // into '?'.
    if (unit == 0) {
      bytes += '\0';
      continue;
    }
    // A valid surrogate pair is consumed whole and becomes a single '?', since both of its units
    // fail the check below.
    if (IsHighSurrogate(unit) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1])) ++i;
    const std::uint16_t code = table.fromUnit[unit];
    if (code == 0 || IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      bytes += kDefaultChar;
    } else if (code < 0x100) {
      bytes += static_cast<char>(code);
    } else {
      bytes += static_cast<char>(code >> 8);
      bytes += static_cast<char>(code & 0xFF);
    }
  }
  return bytes;
}

}  // namespace

std::u16string MultiByteToWide(int codePage, std::string_view bytes) {
  if (codePage == kCodePage936) return DecodeCp936(bytes);
  if (codePage == kCodePageUtf8) return Utf8ToUtf16(bytes);
  return {};
}

std::string WideToMultiByte(int codePage, std::u16string_view wide) {
  if (codePage == kCodePage936) return EncodeCp936(wide);
  if (codePage == kCodePageUtf8) return Utf16ToUtf8(wide);
  return {};
}

Text FromUtf8(std::string_view utf8) { return EncodeCp936(Utf8ToUtf16(utf8)); }

std::string ToUtf8(const Text& text) { return Utf16ToUtf8(DecodeCp936(text)); }

}  // namespace vantorel
