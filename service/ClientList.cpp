/*
 * Makes sure the data folder holds the client list, then reads it. On first start the file is
 * created with one random ID and secret, readable only by its owner. An existing file is never
 * rewritten. The list it holds is parsed, and a list that cannot be read or that names no client
 * is an error.
 */
#include "service/ClientList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/FileReading.h"
#include "service/Crypto.h"

namespace vantorel::service {
namespace {

// Written whole into a new file that only its owner may read; a file that
// exists already is left as it is.
bool CreatePrivateFile(const std::string& path, const std::string& content, std::string& error) {
  // O_EXCL makes the open fail when the file already exists, so an existing list is kept even if
  // two starts race to create it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return true;
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  // A short write counts as failure. fsync puts the contents on disk before they are read back.
  const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!written || !synced) {
    ::unlink(path.c_str());
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<ClientPair>> LoadOrCreateClientList(const std::string& dataDir, std::string& error) {
  const std::string path = dataDir + "/" + kClientListFile;
  if (!CreatePrivateFile(path, RandomHex(12) + " " + RandomHex(24) + "\n", error)) return std::nullopt;
  const std::optional<std::string> list = ReadWholeFile(path);
  const std::vector<ClientPair> pairs = list ? ParseClientPairs(*list) : std::vector<ClientPair>{};
  if (pairs.empty()) {
    error = path + " lists no client (one \"ID SECRET\" per line)";
    return std::nullopt;
  }
  return pairs;
}

}  // namespace vantorel::service
