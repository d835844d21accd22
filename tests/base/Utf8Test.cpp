/*
 * Checks the UTF-8 helpers against one table. For each byte string, IsValidUtf8,
 * HasUtf8MultiByteSequence and Utf8ToUtf16 must agree on what counts as well formed, including
 * overlongs, surrogates, code points above U+10FFFF and sequences cut short. A second test checks
 * that the default Utf16ToUtf8 joins surrogate pairs and replaces a lone surrogate with U+FFFD. It
 * also checks that Engine writing encodes every UTF-16 unit on its own and that Engine reading
 * gives them back unchanged.
 */
#include "base/Utf8.h"

#include <gtest/gtest.h>

namespace vantorel {
namespace {

// One strict reading serves checking, looking for multi-byte characters and
// decoding; the table holds the edges where those could disagree.
struct StrictCase {
  const char* name;
  std::string bytes;
  bool valid;
  // Only a well-formed sequence of two or more bytes counts, so "\xC0\xAF" gives false.
  bool hasMultiByte;
  std::u16string decoded;
};

// Lets gtest name a failing parameter by its name instead of printing its bytes.
void PrintTo(const StrictCase& c, std::ostream* os) { *os << c.name; }

class StrictUtf8Test : public testing::TestWithParam<StrictCase> {};

TEST_P(StrictUtf8Test, ChecksFindsAndDecodesAlike) {
  const StrictCase& c = GetParam();
  EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
  EXPECT_EQ(HasUtf8MultiByteSequence(c.bytes), c.hasMultiByte);
  EXPECT_EQ(Utf8ToUtf16(c.bytes), c.decoded);
}

// An incomplete prefix of a valid sequence decodes to one U+FFFD, as in "a\xE5\xBC". Each byte
// that can never begin a valid sequence, such as C0 or a lone continuation byte, gives one U+FFFD
// of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrictUtf8Test,
    testing::Values(
        StrictCase{"empty", "", true, false, u""},
        StrictCase{"ASCII with a NUL", std::string("a\0b", 3), true, false, std::u16string(u"a\0b", 3)},
        StrictCase{"two, three and four bytes", "\xC3\xBC\xE5\xBC\xA0\xF0\x9F\x98\x80", true, true, u"ü张😀"},
        StrictCase{"largest code point", "\xF4\x8F\xBF\xBF", true, true, u"\U0010FFFF"},
        StrictCase{"overlong slash", "\xC0\xAF", false, false, u"\uFFFD\uFFFD"},
        StrictCase{"overlong three bytes", "\xE0\x80\xAF", false, false, u"\uFFFD\uFFFD\uFFFD"},
        StrictCase{"surrogate", "\xED\xA0\x80", false, false, u"\uFFFD\uFFFD\uFFFD"},
        StrictCase{"above U+10FFFF", "\xF4\x90\x80\x80", false, false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        StrictCase{"cut short at the end", "a\xE5\xBC", false, false, u"a\uFFFD"},
        StrictCase{"cut short, then a character", "\xE5\xBC\xC3\xBC", false, true, u"\uFFFDü"},
        StrictCase{"stray byte after a character", "\xE5\xBC\xA0\xFF", false, true, u"张\uFFFD"},
        StrictCase{"GBK pairs only", "\xD5\xC5\xC8\xFD", false, false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        StrictCase{"GBK pair then UTF-8", "\xD5\xC5 \xC3\xBC", false, true, u"\uFFFD\uFFFD ü"},
        StrictCase{"lone continuation bytes", "\x80\xBF", false, false, u"\uFFFD\uFFFD"}));

TEST(Utf8Writing, StandardJoinsPairsAndEngineKeepsUnits) {
  const std::u16string wide = u"\U0001F600\xD800";
  // The pair D83D DE00 becomes the four-byte 😀, and the lone D800 becomes EF BF BD, which is
  // U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(wide), "\xF0\x9F\x98\x80\xEF\xBF\xBD");
  const std::string engine = Utf16ToUtf8(wide, Utf8Writing::Engine);
  // Each of the three units is written as its own three-byte sequence, nine bytes in all.
  EXPECT_EQ(engine, "\xED\xA0\xBD\xED\xB8\x80\xED\xA0\x80");
  EXPECT_EQ(Utf8ToUtf16(engine, Utf8Reading::Engine), wide);
}

}  // namespace
}  // namespace vantorel
