/*
 * Tests turning cookie text into CookieAssignment name/value pairs, both from a response header
 * block bound for the cookie store and from a caller's ';'-separated cookie list.
 */
#include "net/SystemCookieText.h"

#include <gtest/gtest.h>

#include "tests/net/ResponseHeadersForTest.h"

namespace vantorel {
namespace {

using test::ResponseHeaders;
using Cookies = std::vector<CookieAssignment>;

TEST(SystemCookieText, TakesResponseCookiesForTheStore) {
  // A "deleted" value becomes an empty value, and is kept even when ignoreEmptyCookies is true. A
  // truly empty value is dropped only when that flag is set. Pairs with no name are skipped, later
  // entries need the exact "Set-Cookie" case, and blanks inside a value are kept.
  const struct {
    const char* what;
    Text headers;
    bool ignoreEmptyCookies;
    Cookies expected;
  } cases[] = {
      {"name and value", ResponseHeaders({"Set-Cookie: a=1; path=/"}), false, {{"a", "1"}}},
      {"deleted is emptied", ResponseHeaders({"Set-Cookie: a=deleted; expires=Thu, 01-Jan-1970"}), true,
       {{"a", ""}}},
      {"empty value skipped when ignored", ResponseHeaders({"Set-Cookie: a=; path=/"}), true, {}},
      {"empty value kept otherwise", ResponseHeaders({"Set-Cookie: a=; path=/"}), false, {{"a", ""}}},
      {"pair without name skipped", ResponseHeaders({"Set-Cookie: HttpOnly;", "Set-Cookie: b=2;"}), false,
       {{"b", "2"}}},
      {"later entries need exact case", ResponseHeaders({"set-cookie: a=1;", "set-cookie: b=2;"}), false,
       {{"a", "1"}}},
      {"value keeps its blanks", ResponseHeaders({"Set-Cookie: a= 1 ;"}), true, {{"a", " 1 "}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResponseCookiesForStore(c.headers, c.ignoreEmptyCookies), c.expected) << c.what;
  }
}

TEST(SystemCookieText, ReadsCallersCookieLists) {
  // Pieces without '=' are dropped, an empty name is kept as in "=v", and the split happens at the
  // first '='.
  EXPECT_EQ(CookieListAssignments("a=1; b"), (Cookies{{"a", "1"}}));
  EXPECT_EQ(CookieListAssignments("b"), Cookies{});
  EXPECT_EQ(CookieListAssignments(""), Cookies{});
  EXPECT_EQ(CookieListAssignments("x=1=2"), (Cookies{{"x", "1=2"}}));
  EXPECT_EQ(CookieListAssignments("a=1 ;  b=2"), (Cookies{{"a", "1 "}, {"b", "2"}}));
  EXPECT_EQ(CookieListAssignments("=v;a="), (Cookies{{"", "v"}, {"a", ""}}));
}

}  // namespace
}  // namespace vantorel
