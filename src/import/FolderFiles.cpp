/*
 * Opens a file below a folder by walking one directory descriptor per path step with openat and
 * O_NOFOLLOW, then reads the file whole. StepsBelow refuses paths that leave the folder.
 * Descriptor closes each descriptor as the walk moves on, and ReadAll accepts only regular files.
 */
#include "import/FolderFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace vantorel {
namespace {

namespace fs = std::filesystem;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  // Swapping hands the old descriptor to the moved-from object, which closes it when destroyed; in
  // the walk, that object is the temporary, destroyed at the end of the statement.
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The steps from `folder` down to `file`; nothing when it does not lie below.
std::optional<std::vector<fs::path>> StepsBelow(const fs::path& folder, const fs::path& file) {
  // E.g. folder /a and file /a/b/c.jpg give the steps b and c.jpg. A file outside the folder gives
  // a leading .., and one on another root gives an empty path; both are refused.
  const fs::path relative = file.lexically_relative(folder);
  std::vector<fs::path> steps(relative.begin(), relative.end());
  if (steps.empty()) return std::nullopt;
  for (const fs::path& step : steps)
    if (step == "." || step == ".." || step.empty()) return std::nullopt;
  return steps;
}

std::optional<Bytes> ReadAll(const Descriptor& file) {
  struct stat status{};
  // Not blocking on a FIFO or a device: only regular files are pictures.
  if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  Bytes bytes;
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t count = read(file.get(), buffer, sizeof buffer);
    if (count < 0) return std::nullopt;
    if (count == 0) return bytes;
    bytes.insert(bytes.end(), buffer, buffer + count);
  }
}

}  // namespace

std::optional<Bytes> ReadBelow(const fs::path& folder, const fs::path& file) {
  const fs::path top = !folder.empty()        ? folder
                       : file.has_parent_path() ? file.parent_path()
                                                : fs::path(".");
  const auto steps = folder.empty() ? std::optional(std::vector<fs::path>{file.filename()}) : StepsBelow(folder, file);
  if (!steps) return std::nullopt;
  // The folder itself is taken as the person who runs the import named it.
  Descriptor at(open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Every step but the last must be a real directory: O_DIRECTORY with O_NOFOLLOW fails on a link.
  for (std::size_t i = 0; at && i + 1 < steps->size(); ++i)
    at = Descriptor(openat(at.get(), (*steps)[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!at) return std::nullopt;
  // O_NONBLOCK keeps the open of a FIFO from hanging before ReadAll's fstat refuses it.
  const Descriptor opened(openat(at.get(), steps->back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!opened) return std::nullopt;
  return ReadAll(opened);
}

}  // namespace vantorel
