// The binary COPY stream the index loads from PostgreSQL, taken apart
// whatever pieces it comes in.
#include <gtest/gtest.h>

#include "service/store/postgresql/PgCopyReader.h"

namespace vantorel::service {
namespace {

std::string Be32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<char>(bits >> 24), static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
          static_cast<char>(bits)};
}

std::string Be16(std::int16_t value) {
  return {static_cast<char>(static_cast<std::uint16_t>(value) >> 8), static_cast<char>(value & 0xff)};
}

// Header with a 3-byte extension, two rows (one with a NULL and a field
// holding zero bytes), the trailer.
std::string Stream() {
  std::string stream("PGCOPY\n\377\r\n\0", 11);
  stream += Be32(0) + Be32(3) + "ext";
  stream += Be16(2) + Be32(5) + "alice" + Be32(4) + std::string("\0\1\2\3", 4);
  stream += Be16(2) + Be32(-1) + Be32(3) + "bob";
  return stream + Be16(-1);
}

std::vector<std::string> Parsed(const std::string& stream, std::size_t pieceSize, bool& ok, bool& finished) {
  std::vector<std::string> rows;
  BinaryCopyParser parser([&rows](const std::vector<std::string_view>& fields) {
    std::string row;
    for (const std::string_view field : fields) row += "[" + std::string(field) + "]";
    rows.push_back(row);
  });
  ok = true;
  for (std::size_t at = 0; at < stream.size(); at += pieceSize)
    ok = parser.Feed(std::string_view(stream).substr(at, pieceSize)) && ok;
  finished = parser.finished();
  return rows;
}

TEST(BinaryCopyParser, RowsComeWholeInPiecesOfAnySize) {
  const std::string stream = Stream();
  const std::vector<std::string> expected{"[alice][" + std::string("\0\1\2\3", 4) + "]", "[][bob]"};
  for (std::size_t size = 1; size <= stream.size(); ++size) {
    bool ok = false, finished = false;
    EXPECT_EQ(Parsed(stream, size, ok, finished), expected) << size;
    EXPECT_TRUE(ok && finished) << size;
  }
}

TEST(BinaryCopyParser, BrokenStreamsAreRefused) {
  const std::string stream = Stream();
  struct Case {
    const char* what;
    std::string stream;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"no signature", "PGCOPY\n\377\r\n\1" + stream.substr(11), false},
      {"cut short", stream.substr(0, stream.size() - 3), true},
      {"bytes after the trailer", stream + "x", false},
      {"a negative field count", stream.substr(0, 22) + Be16(-2), false},
  };
  for (const Case& c : cases) {
    bool ok = false, finished = true;
    Parsed(c.stream, 7, ok, finished);
    EXPECT_EQ(ok, c.ok) << c.what;
    EXPECT_FALSE(finished) << c.what;
  }
}

}  // namespace
}  // namespace vantorel::service
