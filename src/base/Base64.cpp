#include "base/Base64.h"

#include <array>
#include <cstring>

namespace vantorel {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters for every 12-bit half of a group, so a group of
// three bytes costs two lookups instead of four.
constexpr std::array<std::array<char, 2>, 4096> MakePairTable() {
  std::array<std::array<char, 2>, 4096> table{};
  for (int i = 0; i < 4096; ++i) table[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
  return table;
}
constexpr auto kPairs = MakePairTable();

constexpr int kInvalid = -1;

constexpr std::array<int, 256> MakeDecodeTable() {
  std::array<int, 256> table{};
  table.fill(kInvalid);
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}
constexpr auto kSextets = MakeDecodeTable();

int SextetOf(char c) { return kSextets[static_cast<unsigned char>(c)]; }

// Characters b0 >> 2, ((b0 & 3) << 4) + (b1 >> 4), ((b1 & 15) << 2) + (b2 >> 6)
// and b2 & 63 are the four 6-bit fields of the 24-bit group b0 b1 b2.
inline void EncodeGroup(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, char* out) {
  const std::uint32_t group = (std::uint32_t{b0} << 16) | (std::uint32_t{b1} << 8) | b2;
  std::memcpy(out, kPairs[group >> 12].data(), 2);
  std::memcpy(out + 2, kPairs[group & 0xFFF].data(), 2);
}

Text Encode(const std::uint8_t* in, std::size_t n) {
  if (n == 0) return {};
  const std::size_t remainder = n % 3;
  Text out((n + 2) / 3 * 4, '\0');  // the only allocation
  char* cursor = out.data();
  const std::uint8_t* const fullEnd = in + (n - remainder);
  for (; in != fullEnd; in += 3, cursor += 4) EncodeGroup(in[0], in[1], in[2], cursor);
  if (remainder > 0) {
    // The last group as if zero bytes had been appended, then its padding.
    EncodeGroup(in[0], remainder == 2 ? in[1] : 0, 0, cursor);
    cursor[3] = '=';
    if (remainder == 1) cursor[2] = '=';
  }
  return out;
}

// The bytes of unpadded base64 characters; nothing for another character,
// or for bits left over that are not zero when `zeroTail` requires them to be.
std::optional<Bytes> DecodeData(std::string_view data, bool zeroTail) {
  Bytes out;
  out.reserve(data.size() * 3 / 4);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : data) {
    const int sextet = SextetOf(c);
    if (sextet == kInvalid) return std::nullopt;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(sextet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(buffer >> bits));
      buffer &= (1u << bits) - 1;
    }
  }
  if (zeroTail && buffer != 0) return std::nullopt;
  return out;
}

}  // namespace

Text EncodeBase64(const Bytes& data) { return Encode(data.data(), data.size()); }

Text EncodeBase64(std::string_view data) {
  return Encode(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

std::optional<Bytes> DecodeBase64(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  if (text.size() % 4 == 1) return std::nullopt;
  return DecodeData(text, false);
}

std::optional<Bytes> DecodeBase64Strict(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  // Bits left over by a padded group must be zero, or two texts would decode alike.
  return DecodeData(text.substr(0, text.size() - padding), true);
}

}  // namespace vantorel
