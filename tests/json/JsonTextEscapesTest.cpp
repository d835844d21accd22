// The JSON text a document writes carries the characters that code page 936
// has no bytes for as \uXXXX escapes, so they read back unchanged.
#include <gtest/gtest.h>

#include <cstdio>

#include "json/JsonDocument.h"
#include "platform/codepage/CodePage.h"

namespace vantorel {
namespace {

Text Escape(unsigned code) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", code);
  return escape;
}

// Both ends of every escaped range, and one inside the longer ones.
constexpr unsigned kEscaped[] = {0x007f, 0x0085, 0x009f, 0x00ad, 0x0600, 0x0604, 0x070f, 0x17b4, 0x17b5,
                                 0x200c, 0x200f, 0x2028, 0x2029, 0x202f, 0x2060, 0x2066, 0x206f, 0xfeff,
                                 0xfff0, 0xfffd, 0xffff};

TEST(JsonTextEscapes, EscapedCharactersRoundTripThroughEveryWriter) {
  for (unsigned code : kEscaped) {
    SCOPED_TRACE(Escape(code));
    const Text value = "\"x" + Escape(code) + "y\"";
    const Text text = "{\"a\":" + value + ",\"k" + Escape(code) + "\":[" + value + "]}";
    JsonDocument document;
    ASSERT_TRUE(document.Parse(text));
    EXPECT_EQ(document.ToText(), text);
    EXPECT_EQ(document.GetJson("a"), value);
    EXPECT_EQ(document.GetText("a", true), value);
    EXPECT_EQ(document.GetText("['k" + Escape(code) + "']", true), "[" + value + "]");

    JsonDocument again;
    ASSERT_TRUE(again.Parse(document.ToText()));
    EXPECT_EQ(again.GetNumber("a.charCodeAt(1)"), code);
    EXPECT_EQ(again.GetNumber("a.length"), 3);
  }
}

TEST(JsonTextEscapes, NeighboursOfTheRangesStayCharacters) {
  // Next to each range: ASCII, a character code page 936 has, and the
  // characters it has not, which become "?" as before.
  const struct {
    unsigned code;
    Text written;
  } cases[] = {
      {0x007e, "~"}, {0x00a0, "?"}, {0x00ac, "?"}, {0x00ae, "?"}, {0x05ff, "?"}, {0x0605, "?"},
      {0x070e, "?"}, {0x0710, "?"}, {0x17b3, "?"}, {0x17b6, "?"}, {0x200b, "?"}, {0x2010, FromUtf8("‐")},
      {0x2027, "?"}, {0x2030, FromUtf8("‰")}, {0x205f, "?"}, {0x2070, "?"}, {0xfefe, "?"}, {0xff01, FromUtf8("！")},
      {0xffef, "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Escape(c.code));
    JsonDocument document;
    ASSERT_TRUE(document.Parse("{\"a\":\"" + Escape(c.code) + "\"}"));
    EXPECT_EQ(document.ToText(), "{\"a\":\"" + c.written + "\"}");
  }
}

TEST(JsonTextEscapes, ReadTextKeepsTheCharactersUnescaped) {
  // Without asJson a string is handed over as text, not as JSON.
  JsonDocument document;
  ASSERT_TRUE(document.Parse(R"({"a":"x\u00ady"})"));
  EXPECT_EQ(document.GetText("a"), "x?y");
  EXPECT_EQ(document.GetText("a", true), R"("x\u00ady")");
}

TEST(JsonTextEscapes, LongRunsOfEscapedCharactersAreWrittenWhole) {
  // 2,097,152 soft hyphens: 12 MB of escapes, as many as a script callback
  // per character could not write within the engine's time cap.
  Text run;
  for (int i = 0; i < (1 << 21); ++i) run += "\\u00ad";
  const Text text = "{\"s\":\"" + run + "\"}";
  JsonDocument document;
  ASSERT_TRUE(document.Parse(text));
  // Compared whole rather than printed: a failure shows the lengths.
  const Text written = document.ToText();
  EXPECT_EQ(written.size(), text.size());
  EXPECT_TRUE(written == text);
  EXPECT_TRUE(document.GetJson("s") == "\"" + run + "\"");
}

TEST(JsonTextEscapes, StringMembersReadBackAsTheirContentEvaluated) {
  // GetMember and SetJson load the member's JSON text as script, so a string
  // arrives as the value of its content: blanks (U+202F and U+FEFF are white
  // space to the engine) give undefined, digits a number, an expression that
  // fails null or no change. Only a content that is itself a string literal
  // gives a string.
  const struct {
    Text json;
    Text member;  // ToText of GetMember
    JsonValueType memberType;
    Text copied;  // GetJson after SetJson(GetJson(...))
  } cases[] = {
      {R"(" ")", "", JsonValueType::Null, ""},
      {R"("1")", "1", JsonValueType::Number, "1"},
      {R"("\u202f")", "", JsonValueType::Null, ""},
      {R"("\ufeff1")", "1", JsonValueType::Number, "1"},
      {R"("a+b")", "null", JsonValueType::Null, ""},
      {R"("'x'")", R"("x")", JsonValueType::String, R"("x")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    JsonDocument document;
    ASSERT_TRUE(document.Parse("{\"s\":" + c.json + "}"));
    ASSERT_EQ(document.GetJson("s"), c.json);
    const JsonDocument member = document.GetMember("s");
    EXPECT_EQ(member.ToText(), c.member);
    EXPECT_EQ(member.GetType(""), c.memberType);
    document.SetJson("t", document.GetJson("s"));
    EXPECT_EQ(document.GetJson("t"), c.copied);
    EXPECT_EQ(document.HasMember("t"), !c.copied.empty());
  }
}

TEST(JsonTextEscapes, ArrayIndexNamesComeFirst) {
  // The engine's member order, which the document keeps.
  JsonDocument document;
  ASSERT_TRUE(document.Parse(R"({"b":1,"2":2,"a":3,"1":4})"));
  EXPECT_EQ(document.ToText(), R"({"1":4,"2":2,"b":1,"a":3})");
}

}  // namespace
}  // namespace vantorel
