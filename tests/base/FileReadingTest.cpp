#include "base/FileReading.h"

#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"

namespace vantorel {
namespace {

// Bytes 0 to 255 over and over, longer than one read of the reader, so a
// chunk boundary falls inside the content.
std::string EveryByteValue(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 256);
  return bytes;
}

TEST(FileReading, GivesTheBytesAsTheyAreOrNothing) {
  test::TemporaryDirectory folder;
  const struct {
    const char* what;
    std::string content;
  } files[] = {
      {"empty", ""},
      {"NUL bytes", std::string("\xFF\xD8\0\0rest\0", 9)},
      {"longer than one read", EveryByteValue(200'003)},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    const std::string path = folder.WriteFile(f.what, f.content);
    EXPECT_EQ(ReadWholeFile(path), f.content);
    EXPECT_EQ(ReadWholeFileBytes(path), ToBytes(f.content));
  }
  EXPECT_EQ(ReadWholeFile(folder.path() + "/missing"), std::nullopt);
  EXPECT_EQ(ReadWholeFileBytes(folder.path() + "/missing"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(folder.path()), std::nullopt);
}

}  // namespace
}  // namespace vantorel
