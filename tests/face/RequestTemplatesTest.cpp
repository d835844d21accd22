/*
 * Checks the request bodies built for searching and registering, the escaping that
 * EscapeJsonString applies to the values placed in them, and ExtractBetween's search for text
 * between two markers. Bodies are first compared byte for byte with their CRLF templates. They are
 * then parsed back as UTF-8 JSON with nlohmann::json, to show that whatever bytes a value carries,
 * the body stays one object whose members read back as expected. Text is in the program's code
 * page, so inputs holding Chinese go through FromUtf8, and the parsed body through ToUtf8.
 */
#include "face/RequestTemplates.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "face/ExtractBetween.h"
#include "platform/codepage/CodePage.h"

namespace vantorel {
namespace {

TEST(RequestTemplatesTest, SearchBodyIsTheTemplateWithBothValues) {
  EXPECT_EQ(SearchRequestBody("QUJD", "test,girl,star"),
            "{\r\n"
            "    \"image\": \"QUJD\",\r\n"
            "    \"image_type\": \"BASE64\",\r\n"
            "    \"group_id_list\": \"test,girl,star\",\r\n"
            "    \"face_type\": \"LIVE\",\r\n"
            "    \"quality_control\": \"LOW\",\r\n"
            "    \"liveness_control\": \"NONE\"\r\n"
            "}");
  // Empty values still give a quoted empty string; the member is not dropped.
  EXPECT_NE(SearchRequestBody("", "").find("\"group_id_list\": \"\","), Text::npos);
}

TEST(RequestTemplatesTest, RegisterBodyIsTheTemplateWithAllValues) {
  EXPECT_EQ(RegisterRequestBody("QUJD", "u1", "g1", FromUtf8("张三")),
            FromUtf8("{\r\n"
                     "    \"image\": \"QUJD\",\r\n"
                     "    \"image_type\": \"BASE64\",\r\n"
                     "    \"group_id\": \"g1\",\r\n"
                     "    \"user_id\": \"u1\",\r\n"
                     "    \"user_info\": \"张三\",\r\n"
                     "    \"quality_control\": \"LOW\",\r\n"
                     "    \"liveness_control\": \"NONE\"\r\n"
                     "}"));
}

// Values are placed as typed. A value holding the template's own placeholder words is neither
// substituted again nor made a target for later values.
TEST(RequestTemplatesTest, ValuesHoldingPlaceholderWordsStayAsTyped) {
  const Text body = RegisterRequestBody("QUJD", FromUtf8("a用户组ID用户信息"), "g", FromUtf8("图片"));
  EXPECT_NE(body.find(FromUtf8("\"user_id\": \"a用户组ID用户信息\",")), Text::npos);
  EXPECT_NE(body.find(FromUtf8("\"user_info\": \"图片\",")), Text::npos);
  EXPECT_NE(body.find("\"image\": \"QUJD\","), Text::npos);
}

TEST(RequestTemplatesTest, ValuesAreEscapedAsJsonStringContent) {
  const Text body = RegisterRequestBody("", "u", "g", "say \"hi\"\r\nC:\\x\t\x01");
  EXPECT_NE(body.find("\"user_info\": \"say \\\"hi\\\"\\r\\nC:\\\\x\\t\\u0001\","), Text::npos);
}

TEST(EscapeJsonStringTest, LeavesDoubleByteCharactersWhole) {
  // 0x95 0x5C is one character whose second byte is the ASCII backslash.
  EXPECT_EQ(EscapeJsonString("\x95\x5C"), "\x95\x5C");
  EXPECT_EQ(EscapeJsonString("\\"), "\\\\");
  // A lead byte with nothing after it is copied unchanged.
  EXPECT_EQ(EscapeJsonString("a\xB0"), "a\xB0");  // a lone lead byte at the end
  EXPECT_EQ(EscapeJsonString(""), "");
}

// The body as the service reads it: JSON in UTF-8.
nlohmann::json ReadBody(const Text& body) { return nlohmann::json::parse(ToUtf8(body), nullptr, false); }

// Each value goes in as user_id and user_info of a registration and as the group list of a search.
// The registration must parse to exactly seven members, so no value may end its string early and
// add or lose members.
TEST(EscapeJsonStringTest, BodiesStayJsonWhateverBytesTheValuesCarry) {
  const struct {
    Text value;
    Text escaped;
    std::string read;  // the value as the service reads it back, in UTF-8
  } cases[] = {
      // 0x80 is the euro sign on its own; 0xFF is no character at all.
      {"\x80\x5C", "\x80\\\\", "€\\"},
      {"\x80\x22", "\x80\\\"", "€\""},
      {"\xFF\x5C", "\xFF\\\\", "\uFFFD\\"},
      // A lead byte whose next byte cannot follow it reads as U+FFFD.
      {"\xB0\x22", "\\ufffd\\\"", "\uFFFD\""},
      {"\xB0\x22,\"x\":\"y", "\\ufffd\\\",\\\"x\\\":\\\"y", "\uFFFD\",\"x\":\"y"},
      {"\xB0\n", "\\ufffd\\n", "\uFFFD\n"},
      {"\xB0 ", "\xB0 ", "\uFFFD "},
      {"a\xB0", "a\xB0", "a\uFFFD"},
      // Pairs whose trail byte is 0x5C, characters or not.
      {"\x81\x5C", "\x81\x5C", "乗"},
      {"\x95\x5C", "\x95\x5C", "昞"},
      {"\xD5\x5C\x5C", "\xD5\x5C\\\\", "誠\\"},
      {"\xFE\x5C", "\xFE\x5C", "\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    EXPECT_EQ(EscapeJsonString(c.value), c.escaped);
    const nlohmann::json registration = ReadBody(RegisterRequestBody("QUJD", c.value, "g", c.value));
    ASSERT_TRUE(registration.is_object());
    EXPECT_EQ(registration.size(), 7u);
    EXPECT_EQ(registration.value("user_id", ""), c.read);
    EXPECT_EQ(registration.value("user_info", ""), c.read);
    const nlohmann::json search = ReadBody(SearchRequestBody("QUJD", c.value));
    ASSERT_TRUE(search.is_object());
    EXPECT_EQ(search.value("group_id_list", ""), c.read);
  }
}

// start is the index the search begins at: 4 in "x[1]y[2]" skips "[1]" and gives "2". include
// keeps the markers, whole returns all the text when a marker is missing, and ignoreCase matches
// "a" to "A" and "Y" to "y".
TEST(ExtractBetweenTest, Cases) {
  struct Case {
    Text text, left, right;
    std::optional<int> start;
    bool include, whole, ignoreCase;
    Text expected;
  } cases[] = {
      {"a[b]c", "[", "]", {}, false, false, false, "b"},
      {"a[b]c", "[", "]", {}, true, false, false, "[b]"},
      {"a[b", "[", "]", {}, false, false, false, ""},
      {"a[b", "[", "]", {}, false, true, false, "a[b"},
      {"a[]c", "[", "]", {}, false, false, false, ""},
      {"x[1]y[2]", "[", "]", 4, false, false, false, "2"},
      {"xAby", "a", "Y", {}, false, false, true, "b"},
      {"xAby", "a", "y", {}, false, false, false, ""},
      {"no", "[", "]", {}, false, true, false, "no"},
      {"{\"access_token\":\"t0k\",\"x\":1}", "\"access_token\":\"", "\",\"", {}, false, false, false, "t0k"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExtractBetween(c.text, c.left, c.right, c.start, c.include, c.whole, c.ignoreCase), c.expected)
        << c.text;
}

}  // namespace
}  // namespace vantorel
