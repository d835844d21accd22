/*
 * Checks base64 both ways. Encoding is checked against fixed vectors and the rule of four
 * characters per three bytes. The lenient decoder must read padded and unpadded text and refuse
 * stray characters. The strict decoder must accept only padded standard-alphabet text with zero
 * trailing bits.
 */
#include "base/Base64.h"

#include <gtest/gtest.h>

namespace vantorel {
namespace {

// Writes byte values above 0x7F without casts at each use; each int is cut to its low 8 bits.
Bytes B(std::initializer_list<int> values) {
  Bytes bytes;
  for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

TEST(EncodeBase64Test, MatchesTheKnownVectors) {
  // The last three cases reach the alphabet's final characters, + and /, and the all-zero A.
  struct Case {
    Bytes input;
    Text expected;
  } cases[] = {
      {{}, ""},
      {ToBytes("f"), "Zg=="},
      {ToBytes("fo"), "Zm8="},
      {ToBytes("foo"), "Zm9v"},
      {ToBytes("foob"), "Zm9vYg=="},
      {ToBytes("fooba"), "Zm9vYmE="},
      {ToBytes("foobar"), "Zm9vYmFy"},
      {ToBytes("abc"), "YWJj"},
      {ToBytes("ab"), "YWI="},
      {ToBytes("a"), "YQ=="},
      {B({0xFF}), "/w=="},
      {B({0xFB, 0xFF}), "+/8="},
      {B({0, 0, 0}), "AAAA"},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeBase64(c.input), c.expected) << c.expected;
}

TEST(EncodeBase64Test, OutputLengthIsFourPerThreeBytesRoundedUp) {
  // 2047999 leaves a remainder of 1 when divided by 3, so it ends in two padding characters. It
  // gives 4 * 682667 = 2730668 characters; n = 4 gives 4 * 2 = 8.
  for (std::size_t n : {1u, 2u, 3u, 4u, 2047999u}) {
    Bytes data(n);
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    const Text text = EncodeBase64(data);
    EXPECT_EQ(text.size(), 4 * ((n + 2) / 3)) << n;
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              Text::npos);
  }
}

TEST(DecodeBase64Test, ReadsWhatEncodeWritesWithOrWithoutPadding) {
  // The last text is built with an explicit length of 4, so its zero byte is kept.
  for (const Text& plain : {Text(""), Text("f"), Text("fo"), Text("foo"), Text("foobar"), Text("\xFB\xFF\x00\x01", 4)}) {
    const Text encoded = EncodeBase64(ToBytes(plain));
    EXPECT_EQ(DecodeBase64(encoded), ToBytes(plain)) << encoded;
    // find gives npos when there is no padding, and substr then keeps the whole text, so foo and
    // foobar are decoded twice unchanged.
    const Text unpadded = encoded.substr(0, encoded.find('='));
    EXPECT_EQ(DecodeBase64(unpadded), ToBytes(plain)) << unpadded;
  }
}

TEST(DecodeBase64Test, RefusesTextThatIsNoBase64) {
  // Line breaks, a space, the URL-safe minus, non-ASCII bytes, a lone character and padding
  // followed by data are all refused.
  for (const char* text : {"Zg=a", "Z", "Zm9v\r\n", "Zm 9v", "Zm9v-A==", "\xC3\xA9" "AA"})
    EXPECT_FALSE(DecodeBase64(text).has_value()) << text;
}

Bytes Chars(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(DecodeBase64StrictTest, DecodesPaddedText) {
  const std::pair<std::string_view, Bytes> cases[] = {
      {"", {}},
      {"YQ==", Chars("a")},
      {"YWI=", Chars("ab")},
      {"YWJj", Chars("abc")},
      {"/w==", {0xFF}},
      {"+/8=", {0xFB, 0xFF}},
      {"AAECAwQF", {0, 1, 2, 3, 4, 5}},
  };
  for (const auto& [text, bytes] : cases) {
    const auto decoded = DecodeBase64Strict(text);
    ASSERT_TRUE(decoded) << text;
    EXPECT_EQ(*decoded, bytes) << text;
  }
}

TEST(DecodeBase64StrictTest, RefusesAnythingButStrictBase64) {
  const std::string_view cases[] = {
      "YQ",        // unpadded
      "YQ=",       // short padding
      "Y===",      // too much padding
      "====",
      "YQ==YQ==",  // padding inside
      "YW=j",
      "YWJj\n",    // white space
      "YW Jj",
      "YWJ-",      // URL-safe alphabet
      "YWJ_",
      "YR==",      // non-zero bits after the data
      "YWJ=",
      "\xC3\xA9\xC3\xA9",
  };
  // Only the empty optional is checked; no partial result is expected.
  for (std::string_view text : cases) EXPECT_FALSE(DecodeBase64Strict(text)) << text;
}

}  // namespace
}  // namespace vantorel
