#pragma once
// Reading a whole file at once: the service's weights and certificates, the
// pictures the user picks, and the tests' and benchmarks' fixtures.
#include <filesystem>
#include <optional>
#include <string>

#include "base/Text.h"

namespace vantorel {

// The file's bytes as they are (NUL bytes included); nothing when it cannot
// be opened or read, a folder for one.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);
std::optional<Bytes> ReadWholeFileBytes(const std::filesystem::path& path);

}  // namespace vantorel
