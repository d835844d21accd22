/*
 * Reads a whole file in 64 KiB chunks into either a string or a byte vector, with one template
 * serving both.
 */
#include "base/FileReading.h"

#include <array>
#include <fstream>

namespace vantorel {
namespace {

template <typename Container>
std::optional<Container> ReadInto(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  Container content;
  std::array<char, 64 * 1024> buffer;
  // The loop also runs for the last partial chunk: read fails at end of file, but gcount still
  // holds the bytes it got.
  while (file.read(buffer.data(), buffer.size()) || file.gcount() > 0)
    content.insert(content.end(), buffer.data(), buffer.data() + file.gcount());
  // Reading a folder opens, then fails with the stream marked bad.
  if (file.bad()) return std::nullopt;
  return content;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) { return ReadInto<std::string>(path); }

std::optional<Bytes> ReadWholeFileBytes(const std::filesystem::path& path) { return ReadInto<Bytes>(path); }

}  // namespace vantorel
