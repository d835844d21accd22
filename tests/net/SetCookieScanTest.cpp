/*
 * Tests ScanSetCookiePairs, which cuts the first name=value pair out of each Set-Cookie entry in a
 * header block and returns it ending in ';'. It also tests the CookieText helpers that split such
 * a pair into name and value, detect the deletion marker and split a cookie list on ';'.
 * LaterSetCookies sets whether entries after the first must be written exactly "Set-Cookie".
 */
#include "net/SetCookieScan.h"

#include <gtest/gtest.h>

#include "net/CookieText.h"
#include "tests/net/ResponseHeadersForTest.h"

namespace vantorel {
namespace {

using test::ResponseHeaders;

// One table row: a label, the header block, the case mode for later entries and the pairs
// expected, in order.
struct ScanCase {
  const char* what;
  Text headers;
  LaterSetCookies later;
  std::vector<Text> pairs;
};

TEST(SetCookieScan, FindsThePairsOfAHeaderBlock) {
  // A CRLF, a bare LF or a bare CR ends an entry, and a missing semicolon is added. Blanks after
  // the colon are removed but a tab is kept. Only the first pair of each entry counts, an
  // all-blank entry yields nothing, and a lone ";" is returned as is.
  const ScanCase cases[] = {
      {"two entries", ResponseHeaders({"Set-Cookie: a=1; path=/", "Set-Cookie: b=2; path=/"}),
       LaterSetCookies::ExactCase, {"a=1;", "b=2;"}},
      {"first entry in any case", ResponseHeaders({"SET-COOKIE: a=1;"}), LaterSetCookies::ExactCase, {"a=1;"}},
      {"later entry in another case skipped", ResponseHeaders({"set-cookie: a=1;", "set-cookie: b=2;"}),
       LaterSetCookies::ExactCase, {"a=1;"}},
      {"later entry in another case taken", ResponseHeaders({"set-cookie: a=1;", "set-cookie: b=2;"}),
       LaterSetCookies::IgnoreCase, {"a=1;", "b=2;"}},
      {"no semicolon anywhere", ResponseHeaders({"Set-Cookie: x=1"}), LaterSetCookies::ExactCase, {"x=1;"}},
      {"line without semicolon ends at its line end",
       ResponseHeaders({"Set-Cookie: x=1", "Set-Cookie: y=2; path=/"}), LaterSetCookies::ExactCase,
       {"x=1;", "y=2;"}},
      {"semicolon on a later line is not taken", ResponseHeaders({"Set-Cookie: x=1", "X-Other: q; r"}),
       LaterSetCookies::ExactCase, {"x=1;"}},
      {"bare LF ends the line too", "HTTP/1.1 200 OK\nSet-Cookie: x=1\nX-Other: q; r\n",
       LaterSetCookies::ExactCase, {"x=1;"}},
      {"bare CR ends the line too", "HTTP/1.1 200 OK\r\nSet-Cookie: x=1\rX-Other: q; r\r\n",
       LaterSetCookies::ExactCase, {"x=1;"}},
      {"empty entry gives no pair", ResponseHeaders({"Set-Cookie:  ", "Set-Cookie: b=2;"}),
       LaterSetCookies::ExactCase, {"b=2;"}},
      {"no final line end", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1;", LaterSetCookies::ExactCase, {"a=1;"}},
      {"no final line end nor semicolon", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1", LaterSetCookies::ExactCase,
       {"a=1;"}},
      {"entry name at the very end", "HTTP/1.1 200 OK\r\nSet-Cookie:", LaterSetCookies::ExactCase, {}},
      {"blanks removed, tabs kept", ResponseHeaders({"Set-Cookie:  \xA1\xA1 a=1;", "Set-Cookie:\tb=2;"}),
       LaterSetCookies::ExactCase, {"a=1;", "\tb=2;"}},
      {"attributes are not entries", ResponseHeaders({"Set-Cookie: a=1; b=2; c=3"}), LaterSetCookies::ExactCase,
       {"a=1;"}},
      {"bare semicolon", ResponseHeaders({"Set-Cookie:;"}), LaterSetCookies::ExactCase, {";"}},
      {"NUL bytes are plain bytes", ResponseHeaders({Text("Set-Cookie: a\0b=1;", 18)}),
       LaterSetCookies::ExactCase, {Text("a\0b=1;", 6)}},
      {"empty headers", "", LaterSetCookies::IgnoreCase, {}},
  };
  for (const ScanCase& c : cases) {
    EXPECT_EQ(ScanSetCookiePairs(c.headers, c.later), c.pairs) << c.what;
  }
}

// 2000 entries come back complete and in order.
TEST(SetCookieScan, ReadsThousandsOfEntries) {
  const std::vector<Text> pairs =
      ScanSetCookiePairs(test::ManySetCookieLines(2000, "v"), LaterSetCookies::ExactCase);
  ASSERT_EQ(pairs.size(), 2000u);
  EXPECT_EQ(pairs.front(), "c0=v;");
  EXPECT_EQ(pairs.back(), "c1999=v;");
}

// The name is nullopt when the pair has no '='. The value is everything after the first '=', so
// "x=1=2" has the value "1=2". "deleted" counts only in lower case, upper case or capitalized,
// with no trailing blank and only after an '='. A missing '=', an empty value or spaces count as
// blank, but a tab does not.
TEST(CookieText, NamesValuesAndTheDeletedMarker) {
  struct PairCase {
    Text pair;
    std::optional<Text> name;
    Text value;
    bool deleted;
    bool blank;
  };
  const PairCase cases[] = {
      {"sid=abc;", "sid", "abc", false, false},
      {"x=1=2;", "x", "1=2", false, false},
      {"flag;", std::nullopt, "", false, true},
      {"=v;", "", "v", false, false},
      {"a=;", "a", "", false, true},
      {"a= \xA1\xA1;", "a", " \xA1\xA1", false, true},
      {"a=\t;", "a", "\t", false, false},
      {"sid=deleted;", "sid", "deleted", true, false},
      {"sid=DELETED;", "sid", "DELETED", true, false},
      {"sid=Deleted;", "sid", "Deleted", true, false},
      {"sid=DeLeTeD;", "sid", "DeLeTeD", false, false},
      {"sid=deleted ;", "sid", "deleted ", false, false},
      {"=deleted;", "", "deleted", true, false},
      {"deleted;", std::nullopt, "", false, true},
  };
  for (const PairCase& c : cases) {
    EXPECT_EQ(CookieName(c.pair), c.name) << c.pair;
    EXPECT_EQ(PairValue(c.pair), c.value) << c.pair;
    EXPECT_EQ(IsDeletedPair(c.pair), c.deleted) << c.pair;
    EXPECT_EQ(HasBlankValue(c.pair), c.blank) << c.pair;
  }
}

// The list is split on ';', with leading blanks dropped and trailing ones kept, as in "a=1 ". An
// empty piece between ";;" is kept, a final ';' adds nothing and an empty list gives no pieces.
TEST(CookieText, SplitsCookieLists) {
  EXPECT_EQ(CookieListPieces("a=1; b=2"), (std::vector<Text>{"a=1", "b=2"}));
  EXPECT_EQ(CookieListPieces("a=1;;  b=2;"), (std::vector<Text>{"a=1", "", "b=2"}));
  EXPECT_EQ(CookieListPieces("a=1 ;\xA1\xA1" "b"), (std::vector<Text>{"a=1 ", "b"}));
  EXPECT_EQ(CookieListPieces(""), std::vector<Text>{});
}

}  // namespace
}  // namespace vantorel
