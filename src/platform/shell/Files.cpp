/*
 * Reports file sizes and reads files whole. ReadWholeFile checks the size first, so missing, empty
 * and oversized files all give empty bytes without any read.
 */
#include <system_error>

#include "base/FileReading.h"
#include "platform/shell/Shell.h"

namespace vantorel::shell {

std::int64_t FileSize(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return -1;
  const auto size = std::filesystem::file_size(path, error);
  return error ? -1 : static_cast<std::int64_t>(size);
}

Bytes ReadWholeFile(const std::filesystem::path& path) {
  const std::int64_t size = FileSize(path);
  if (size <= 0 || size >= kMaxWholeFileBytes) return {};
  return ReadWholeFileBytes(path).value_or(Bytes());
}

}  // namespace vantorel::shell
