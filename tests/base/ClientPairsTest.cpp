/*
 * Checks that ReadClientListText turns a list with one client per line into id, secret and rights
 * entries, kept in line order. Comments and blank lines are passed over without a word, while
 * every other line that yields no pair is reported once with its one-based line number and a
 * reason. ParseClientPairs is only checked for giving no pairs when the text holds none.
 */
#include "base/ClientPairs.h"

#include <gtest/gtest.h>

namespace vantorel {
namespace {

// The least secret length the reader accepts is 24, so secret.substr(1) further down is short by
// exactly one character.
constexpr const char* kSecret = "0123456789abcdef01234567";  // 24 characters, the least taken

TEST(ClientPairsTest, PairsComeInTheirOrderWithTheirRights) {
  // Blank lines, leading spaces, tabs, trailing spaces and a CRLF ending are mixed into one list
  // to show that none of them splits or spoils a pair. A line without rights gets kAllRights.
  const std::string list = std::string("first ") + kSecret + "\n\n  second\t" + kSecret + "x  search,manage \r\nthird " +
                           kSecret + " register";
  const ClientListText read = ReadClientListText(list);
  EXPECT_TRUE(read.skipped.empty());
  ASSERT_EQ(read.pairs.size(), 3u);
  EXPECT_EQ(read.pairs[0].id, "first");
  EXPECT_EQ(read.pairs[0].secret, kSecret);
  EXPECT_EQ(read.pairs[0].rights, kAllRights);
  EXPECT_EQ(read.pairs[1].id, "second");
  // A secret longer than the least is kept as written, here 25 characters.
  EXPECT_EQ(read.pairs[1].secret, std::string(kSecret) + "x");
  EXPECT_EQ(read.pairs[1].rights, kRightSearch | kRightManage);
  EXPECT_EQ(read.pairs[2].id, "third");  // no line break after the last pair
  EXPECT_EQ(read.pairs[2].rights, kRightRegister);
}

// Each line that gives no pair, and what the reader says of it.
TEST(ClientPairsTest, LinesThatGiveNoPairAreNamedWithTheirReason) {
  const std::string secret = kSecret;
  const struct {
    std::string line;
    std::string said;  // empty: skipped without a word
  } cases[] = {
      {"# front desk: removed, do not use", ""},
      {"   #indented comment " + secret, ""},
      {"   ", ""},
      {"lonely", "line 1 ignored: not \"ID SECRET\" or \"ID SECRET RIGHTS\""},
      {"one " + secret + " search extra", "line 1 ignored: not \"ID SECRET\" or \"ID SECRET RIGHTS\""},
      {"short " + secret.substr(1), "line 1 refused: the secret is shorter than 24 characters"},
      {"rights " + secret + " search,delete",
       "line 1 refused: the rights are not a comma-separated list of search, register and manage"},
      {"rights " + secret + " search,", "line 1 refused: the rights are not a comma-separated list of search, register and manage"},
      {"rights " + secret + " ,", "line 1 refused: the rights are not a comma-separated list of search, register and manage"},
  };
  for (const auto& c : cases) {
    const ClientListText read = ReadClientListText(c.line + "\ngood " + secret + "\n");
    ASSERT_EQ(read.pairs.size(), 1u) << c.line;
    EXPECT_EQ(read.pairs[0].id, "good");
    if (c.said.empty())
      EXPECT_TRUE(read.skipped.empty()) << c.line;
    else
      EXPECT_EQ(read.skipped, std::vector<std::string>{c.said}) << c.line;
  }
}

TEST(ClientPairsTest, TheLineNamedIsTheOneSkipped) {
  // Counting covers every line: "# list" is 1, the first pair is 2, the empty line is 3, and
  // "short pair", with a five-character secret, is 4.
  const ClientListText read = ReadClientListText(std::string("# list\nfirst ") + kSecret + "\n\nshort pair\n");
  EXPECT_EQ(read.skipped, std::vector<std::string>{"line 4 refused: the secret is shorter than 24 characters"});
}

TEST(ClientPairsTest, AnEmptyListHasNoPair) {
  EXPECT_TRUE(ParseClientPairs("").empty());
  // A text holding only blank lines and a comment also gives no pair.
  EXPECT_TRUE(ParseClientPairs("\n \n# only a comment\n").empty());
}

}  // namespace
}  // namespace vantorel
