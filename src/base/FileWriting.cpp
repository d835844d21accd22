#include "base/FileWriting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantorel {
namespace {

bool WriteAll(int fd, const std::string& content) {
  for (std::size_t done = 0; done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The temporary file, complete and synced, with exactly `mode` whatever the umask.
bool WriteTemporary(const std::string& temporary, const std::string& content, mode_t mode) {
  ::unlink(temporary.c_str());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
  written = (::close(fd) == 0) && written;
  return written;
}

}  // namespace

bool WriteFileWhole(const std::string& path, const std::string& content, mode_t mode, ExistingFile existing,
                    std::string& error) {
  const std::string temporary = path + ".new";
  bool placed = WriteTemporary(temporary, content, mode);
  if (placed && existing == ExistingFile::Replace) placed = ::rename(temporary.c_str(), path.c_str()) == 0;
  // link() refuses an existing target, so a file made meanwhile by another
  // process is kept too.
  if (placed && existing == ExistingFile::Keep) placed = ::link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST;
  const int cause = errno;
  ::unlink(temporary.c_str());
  if (!placed) error = "cannot write " + path + ": " + std::strerror(cause);
  return placed;
}

}  // namespace vantorel
