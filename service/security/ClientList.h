#pragma once
// The clients an installation accepts: id and secret pairs in the file
// "clients" of the data folder, one "ID SECRET [RIGHTS]" per line. The
// service makes it with one random pair at its first start, readable by its
// owner only; the window on the same machine reads the pair from there. The
// file is read again when it changes, so a line taken out shuts its client
// out without a restart.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "base/ClientPairs.h"
#include "base/DataFolder.h"

namespace vantorel::service {

inline constexpr const char* kClientListFile = kClientListFileName;

using vantorel::ClientPair;

// Where the list says what it skipped or changed (the service's stderr).
using ClientListNotes = std::function<void(std::string_view line)>;

// The pairs of the list at `path`, with each skipped line noted; a list
// readable by others is made readable by its owner only, and noted. Nothing
// (and `error` says why) when it cannot be read or made private.
std::optional<std::vector<ClientPair>> ReadClientList(const std::string& path, const ClientListNotes& notes,
                                                      std::string& error);

// As ReadClientList for `dataDir`'s list, made first when there is none;
// nothing also when it holds no usable pair.
std::optional<std::vector<ClientPair>> LoadOrCreateClientList(const std::string& dataDir, std::string& error,
                                                              const ClientListNotes& notes = {});

// Tells when the list has changed: its size, time or file changed since
// the last look, looked at at most once a second.
class ClientListWatch {
 public:
  ClientListWatch(std::string path, ClientListNotes notes);

  // The list as it is now when it changed; nothing when it did not, or
  // could not be read (then the last list stays, and that is noted).
  std::optional<std::vector<ClientPair>> Changed();

 private:
  struct Stamp {
    bool operator==(const Stamp&) const = default;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
  };
  std::optional<Stamp> StampNow() const;

  std::string path_;
  ClientListNotes notes_;
  std::optional<Stamp> seen_;
  std::chrono::steady_clock::time_point lastLook_;
};

}  // namespace vantorel::service
