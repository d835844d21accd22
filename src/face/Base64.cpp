#include "face/Base64.h"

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

// Characters b0 >> 2, ((b0 & 3) << 4) + (b1 >> 4), ((b1 & 15) << 2) + (b2 >> 6)
// and b2 & 63 are the four 6-bit fields of the 24-bit group b0 b1 b2.
inline void EncodeGroup(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, char* out) {
  const std::uint32_t group = (std::uint32_t{b0} << 16) | (std::uint32_t{b1} << 8) | b2;
  std::memcpy(out, kPairs[group >> 12].data(), 2);
  std::memcpy(out + 2, kPairs[group & 0xFFF].data(), 2);
}

}  // namespace

Text EncodeBase64(const Bytes& data) {
  const std::size_t n = data.size();
  if (n == 0) return {};
  const std::size_t remainder = n % 3;
  Text out((n + 2) / 3 * 4, '\0');  // the only allocation
  char* cursor = out.data();
  const std::uint8_t* in = data.data();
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

std::optional<Bytes> DecodeBase64(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  if (text.size() % 4 == 1) return std::nullopt;
  static const auto kValues = [] {
    std::array<int, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
    return values;
  }();
  Bytes out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int bitCount = 0;
  for (char c : text) {
    const int value = kValues[static_cast<unsigned char>(c)];
    if (value < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> bitCount));
    }
  }
  return out;
}

}  // namespace vantorel
