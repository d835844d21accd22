#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "service/endpoints/JsonReader.h"
#include "service/endpoints/JsonWriter.h"

namespace vantorel::service {
namespace {

TEST(JsonParse, AcceptsDocumentsOfEveryKind) {
  const auto value = ParseJson(" {\"a\": [1, -2.5e1, true, false, null], \"b\": {\"c\": \"d\"}}\r\n");
  ASSERT_TRUE(value);
  ASSERT_TRUE(value->is_object());
  const Json* a = FindMember(*value, "a");
  ASSERT_TRUE(a && a->is_array());
  ASSERT_EQ(a->size(), 5u);
  EXPECT_EQ((*a)[0].get<double>(), 1);
  EXPECT_EQ((*a)[1].get<double>(), -25);
  EXPECT_EQ((*a)[2], true);
  EXPECT_EQ((*a)[3], false);
  EXPECT_TRUE((*a)[4].is_null());
  const Json* b = FindMember(*value, "b");
  ASSERT_TRUE(b);
  EXPECT_EQ(*FindMember(*b, "c"), "d");
  EXPECT_FALSE(FindMember(*value, "c"));
  EXPECT_FALSE(FindMember(*a, "a"));  // no object
}

TEST(JsonParse, DecodesEscapesIntoUtf8) {
  const auto value = ParseJson(R"("q\" b\\ s\/ \b\f\n\r\t \u00e9 \u4e2d \ud83d\ude00 \u0000")");
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, std::string("q\" b\\ s/ \b\f\n\r\t \xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80 \0", 28));
}

TEST(JsonParse, KeepsRawUtf8AndTheLastOfRepeatedMembers) {
  const auto value = ParseJson("{\"info\":\"张三\",\"n\":{\"x\":1,\"x\":[2]},\"info\":\"李四\"}");
  ASSERT_TRUE(value);
  EXPECT_EQ(*FindMember(*value, "info"), "李四");
  EXPECT_EQ(*FindMember(*FindMember(*value, "n"), "x"), Json::array({2}));
  EXPECT_EQ(value->size(), 2u);
}

TEST(JsonParse, RefusesMalformedText) {
  const std::string cases[] = {
      "",
      "   ",
      "{",
      "{\"a\":1,}",
      "[1,]",
      "[1,,2]",
      "{\"a\" 1}",
      "{a:1}",
      "'single'",
      "{'a':1}",
      "\"unterminated",
      "\"raw\nline\"",          // control characters must be escaped
      "\"bad \\x escape\"",
      "\"\\u12\"",
      "\"\\ud800\"",            // a lone high surrogate
      "\"\\udc00\"",            // a lone low surrogate
      "\"\\ud800\\u0041\"",     // a high surrogate followed by no low one
      "\"\\udc00\\ud800\"",     // the halves the wrong way round
      "01",
      "-01",
      "00",
      "1.",
      ".5",
      "-",
      "1e",
      "1e999",                  // out of range
      "+1",
      "NaN",
      "Infinity",
      "tru",
      "nul",
      "True",
      "{} {}",
      "[1] x",
      "{}\x01",
      std::string("{}\0", 3),
      std::string("{}\0x", 4),
      std::string("\"a\0\"", 4),
      "// note\n{}",
      "{} // note",
      "/* note */ {}",
      "{\"a\": /* note */ 1}",
      "\xEF\xBB\xBF{}",         // a byte-order mark
      "\"\xC3\"",               // truncated UTF-8
      "\"\xC0\xAF\"",           // overlong UTF-8
      "\"\xE0\x80\xAF\"",       // overlong UTF-8, three bytes
      "\"\xED\xA0\x80\"",       // an encoded surrogate
      "\"\xF4\x90\x80\x80\"",   // above U+10FFFF
      "\"\xFF\"",
      "\"\x80\"",               // a lone continuation byte
      "{\"\xC3\":1}",           // in a member name
  };
  for (const std::string& text : cases) EXPECT_FALSE(ParseJson(text)) << text;
}

std::string Nested(std::size_t depth, std::string_view inner = "") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

TEST(JsonParse, RefusesNestingBeyondTheLimit) {
  EXPECT_TRUE(ParseJson(Nested(kMaxJsonDepth)));
  EXPECT_TRUE(ParseJson(Nested(kMaxJsonDepth - 1, "1")));
  EXPECT_FALSE(ParseJson(Nested(kMaxJsonDepth + 1)));
  // A value inside the deepest allowed container is one level too deep.
  EXPECT_FALSE(ParseJson(Nested(kMaxJsonDepth, "1")));
  EXPECT_FALSE(ParseJson(Nested(kMaxJsonDepth, "{}")));

  std::string objects = "1";
  for (std::size_t depth = 0; depth < kMaxJsonDepth; ++depth) objects = "{\"a\":" + objects + "}";
  EXPECT_FALSE(ParseJson(objects));
  EXPECT_TRUE(ParseJson(objects.substr(5, objects.size() - 6)));
}

// A stack frame per level would overflow long before the end of these.
TEST(JsonParse, RefusesAHundredThousandLevelsWithoutFollowingThem) {
  EXPECT_FALSE(ParseJson(Nested(100000)));
  EXPECT_FALSE(ParseJson(std::string(100000, '[')));
  std::string objects;
  for (int depth = 0; depth < 100000; ++depth) objects += "{\"a\":";
  EXPECT_FALSE(ParseJson(objects + "1" + std::string(100000, '}')));
}

std::string ObjectOf(std::size_t members, std::string_view prefix = "member") {
  std::string text = "{";
  for (std::size_t i = 0; i < members; ++i)
    text += (i ? ",\"" : "\"") + std::string(prefix) + std::to_string(i) + "\":" + std::to_string(i);
  return text + "}";
}

TEST(JsonParse, RefusesAnObjectWithMoreMembersThanTheLimit) {
  const auto widest = ParseJson(ObjectOf(kMaxJsonMembers));
  ASSERT_TRUE(widest);
  EXPECT_EQ(widest->size(), kMaxJsonMembers);
  EXPECT_EQ(widest->begin().key(), "member0");
  EXPECT_EQ((*widest)["member99"], 99);
  EXPECT_FALSE(ParseJson(ObjectOf(kMaxJsonMembers + 1)));
  EXPECT_FALSE(ParseJson("[" + ObjectOf(1) + "," + ObjectOf(kMaxJsonMembers + 1) + "]"));
  // A repeated name is a member read all the same.
  std::string repeated = "{\"a\":0";
  for (std::size_t i = 0; i < kMaxJsonMembers; ++i) repeated += ",\"a\":1";
  EXPECT_FALSE(ParseJson(repeated + "}"));
  // Arrays have no such limit, and each object counts its own members.
  std::string many = "[";
  for (int i = 0; i < 1000; ++i) many += (i ? "," : "") + ObjectOf(kMaxJsonMembers);
  const auto array = ParseJson(many + "]");
  ASSERT_TRUE(array);
  EXPECT_EQ(array->size(), 1000u);
}

std::size_t NameProbes(const std::string& text) {
  JsonParseWork work;
  EXPECT_TRUE(ParseJson(text, work));
  return work.nameProbes;
}

// Four times the members cost about four times the work: finding each name
// among the earlier ones by walking them would cost sixteen times.
TEST(JsonParse, WorkOnMemberNamesGrowsLinearly) {
  const struct {
    const char* what;
    std::string small;
    std::string large;
  } cases[] = {
      {"one object", ObjectOf(kMaxJsonMembers / 4), ObjectOf(kMaxJsonMembers)},
      {"names sharing a long beginning", ObjectOf(kMaxJsonMembers / 4, std::string(200, 'n')),
       ObjectOf(kMaxJsonMembers, std::string(200, 'n'))},
      {"objects in an array", "[" + ObjectOf(25) + "," + ObjectOf(25) + "]",
       "[" + ObjectOf(100) + "," + ObjectOf(100) + "]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t small = NameProbes(c.small);
    const std::size_t large = NameProbes(c.large);
    ASSERT_GT(small, 0u);
    EXPECT_LT(large, 6 * small) << small << " then " << large;
  }
}

TEST(JsonParse, ARepeatedNameKeepsItsPlaceAndTakesTheLastValue) {
  const auto value = ParseJson(R"({"a":1,"b":{"x":[1]},"c":3,"b":{"y":2},"a":[4]})");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->dump(), R"({"a":[4],"b":{"y":2},"c":3})");
}

TEST(JsonWriter, WritesCompactMembersInOrder) {
  const Json value = {{"s", "a\"b\\c\r\n\t\x01 中"},
                      {"i", -7},
                      {"list", {TwoDecimals(87.5), TwoDecimals(100), TwoDecimals(0.004), nullptr}},
                      {"empty", Json::object()},
                      {"b", "last"}};
  EXPECT_EQ(WriteJson(value),
            "{\"s\":\"a\\\"b\\\\c\\r\\n\\t\\u0001 中\",\"i\":-7,\"list\":[87.5,100,0,null],\"empty\":{},\"b\":\"last\"}");
}

TEST(JsonWriter, WritesTextAsRawUtf8AndControlCharactersAsEscapes) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {std::string("\0", 1), "\"\\u0000\""},
      {"\x01\x07\x1f", "\"\\u0001\\u0007\\u001f\""},
      {"\b\f", "\"\\u0008\\u000c\""},
      {"\t\n\r", "\"\\t\\n\\r\""},
      {"\x0b\x0e", "\"\\u000b\\u000e\""},
      {"\"\\/", "\"\\\"\\\\/\""},
      {"\\b \\f", "\"\\\\b \\\\f\""},  // a backslash before b or f stays one
      {"\x7f", "\"\x7f\""},
      {"é 中文 \xF0\x9F\x98\x80", "\"é 中文 \xF0\x9F\x98\x80\""},
      {"\xE2\x80\xA8\xE2\x80\xA9", "\"\xE2\x80\xA8\xE2\x80\xA9\""},  // line and paragraph separators
      {"", "\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(WriteJson(c.text), c.written) << c.text;
  // Bytes that are no UTF-8 cannot come from a parsed request; they are not passed on.
  EXPECT_EQ(WriteJson("a\xFF"), "\"a\xEF\xBF\xBD\"");
}

TEST(JsonWriter, WritesNumbersWithTwoDecimalsAtMost) {
  struct Case {
    double value;
    const char* written;
  };
  const Case cases[] = {
      {99.53, "99.53"},  {80, "80"},         {1e-7, "0"},         {-1e-7, "0"},        {0.004, "0"},
      {0.005, "0.01"},   {87.5, "87.5"},     {87.50001, "87.5"},  {100, "100"},        {-2.25, "-2.25"},
      {12.345, "12.35"}, {199.999, "200"},   {1e6 + 0.5, "1000000.5"}, {123456789, "123456789"},
      {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.33"}, {-0.0, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(WriteJson(TwoDecimals(c.value)), c.written) << c.value;
  for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()})
    EXPECT_EQ(WriteJson(TwoDecimals(value)), "null") << value;
  EXPECT_EQ(WriteJson(Json(std::int64_t{9007199254740991})), "9007199254740991");
  EXPECT_EQ(WriteJson(Json(std::int64_t{-42})), "-42");
}

// What replies have always carried: the value printed with two decimals,
// less its trailing zeros and point.
std::string PrintedWithTwoDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string number(text);
  number.erase(number.find_last_not_of('0') + 1);
  if (number.back() == '.') number.pop_back();
  return number == "-0" ? "0" : number;
}

// Every score (0 to 100) and every location a picture of up to 5000 pixels
// gives, on and between the hundredths.
TEST(JsonWriter, WritesEveryScoreAndLocationAsPrintedWithTwoDecimals) {
  int mismatches = 0;
  for (int hundredths = -500000; hundredths <= 500000 && mismatches < 10; ++hundredths) {
    for (double value : {hundredths / 100.0, (hundredths + 0.5) / 100.0, (hundredths + 0.3) / 100.0}) {
      const std::string written = WriteJson(TwoDecimals(value));
      if (written != PrintedWithTwoDecimals(value)) {
        ++mismatches;
        ADD_FAILURE() << value << " written as " << written;
      }
    }
  }
}

TEST(JsonWriter, OutputParsesBackToTheSameValue) {
  const Json value = {{"text", "line\r\nquote\" tab\t \x1f \b\f end 用户信息"}, {"n", TwoDecimals(12.5)}};
  const auto parsed = ParseJson(WriteJson(value));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, value);
}

}  // namespace
}  // namespace vantorel::service
