/*
 * Reads the client list, makes it when missing, and watches it. A read first closes a list that
 * others can read, then notes each line that ReadClientListText skipped. Loading writes a random
 * pair only when no file exists, and refuses a list with no usable pair. The watch rereads the
 * list only when a stamp of its inode, size and nanosecond modification time moves.
 */
#include "service/security/ClientList.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "base/FileReading.h"
#include "base/FileWriting.h"
#include "service/security/Crypto.h"

namespace vantorel::service {
namespace {

// Changed does nothing until this much steady-clock time has passed since its last look, so
// callers may ask on every request.
constexpr auto kLookInterval = std::chrono::seconds(1);

void Note(const ClientListNotes& notes, const std::string& line) {
  if (notes) notes(line);
}

// Secrets are no business of other users: a list they can read is closed.
bool KeepPrivate(const std::string& path, const ClientListNotes& notes, std::string& error) {
  struct stat info {};
  // A failed stat is let through here, and the read that follows then reports the file. Only mode
  // bits for group or others (077) call for a change: 0644, for example, becomes 0600.
  if (::stat(path.c_str(), &info) != 0 || (info.st_mode & 077) == 0) return true;
  if (::chmod(path.c_str(), 0600) != 0) {
    error = path + " is readable by other users and cannot be made private: " + std::strerror(errno);
    return false;
  }
  Note(notes, path + " was readable by other users; it is now readable by its owner only (mode 0600)");
  return true;
}

}  // namespace

std::optional<std::vector<ClientPair>> ReadClientList(const std::string& path, const ClientListNotes& notes,
                                                      std::string& error) {
  if (!KeepPrivate(path, notes, error)) return std::nullopt;
  const std::optional<std::string> text = ReadWholeFile(path);
  if (!text) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  ClientListText list = ReadClientListText(*text);
  for (const std::string& skipped : list.skipped) Note(notes, path + " " + skipped);
  return std::move(list.pairs);
}

std::optional<std::vector<ClientPair>> LoadOrCreateClientList(const std::string& dataDir, std::string& error,
                                                              const ClientListNotes& notes) {
  // The new pair is an id of 24 hex characters (12 random bytes) and a secret of 48 (24 bytes).
  const std::string path = dataDir + "/" + kClientListFile;
  // A list that exists already is the owner's: kept as it is.
  if (!WriteFileWhole(path, RandomHex(12) + " " + RandomHex(24) + "\n", 0600, ExistingFile::Keep, error))
    return std::nullopt;
  auto pairs = ReadClientList(path, notes, error);
  if (pairs && pairs->empty()) {
    error = path + " lists no usable client (one \"ID SECRET\" per line, secrets of at least " +
            std::to_string(kMinClientSecretLength) + " characters)";
    return std::nullopt;
  }
  return pairs;
}

// seen_ takes the stamp at construction, so only later changes count. StampNow reads path_, which
// is declared, and so set, before seen_.
ClientListWatch::ClientListWatch(std::string path, ClientListNotes notes)
    : path_(std::move(path)), notes_(std::move(notes)), seen_(StampNow()), lastLook_(std::chrono::steady_clock::now()) {}

std::optional<ClientListWatch::Stamp> ClientListWatch::StampNow() const {
  struct stat info {};
  if (::stat(path_.c_str(), &info) != 0) return std::nullopt;
  return Stamp{info.st_ino, info.st_size, std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::optional<std::vector<ClientPair>> ClientListWatch::Changed() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastLook_ < kLookInterval) return std::nullopt;
  lastLook_ = now;
  const std::optional<Stamp> stamp = StampNow();
  // The stamps are also equal when the file was missing before and is still missing.
  if (stamp == seen_) return std::nullopt;
  std::string error;
  auto pairs = stamp ? ReadClientList(path_, notes_, error) : std::nullopt;
  // seen_ stays as it was, so the next look tries the read again.
  if (!pairs) {
    Note(notes_, (stamp ? error : path_ + " is gone") + "; the clients listed before are kept");
    return std::nullopt;
  }
  seen_ = stamp;
  Note(notes_, path_ + " changed: " + std::to_string(pairs->size()) + " clients listed");
  return pairs;
}

}  // namespace vantorel::service
