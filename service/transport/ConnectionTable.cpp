#include "service/transport/ConnectionTable.h"

#include <sys/resource.h>

#include <algorithm>

namespace vantorel::service {
namespace {

// Descriptors kept for the store, the log, the listener, certificates and
// the nets' files.
constexpr rlim_t kFilesKept = 64;

// Phases in the order they are closed; within a phase, the oldest first.
bool ClosesBefore(ConnectionPhase phase, std::chrono::steady_clock::time_point since, ConnectionPhase otherPhase,
                  std::chrono::steady_clock::time_point otherSince) {
  if (phase != otherPhase) return phase < otherPhase;
  return since < otherSince;
}

}  // namespace

ConnectionTable::Entry* ConnectionTable::ChooseToClose() {
  Entry* chosen = nullptr;
  for (auto& [id, entry] : entries_) {
    if (entry.closing || entry.phase == ConnectionPhase::Busy) continue;
    if (!chosen || ClosesBefore(entry.phase, entry.since, chosen->phase, chosen->since)) chosen = &entry;
  }
  return chosen;
}

bool ConnectionTable::MakeRoom() {
  std::function<void()> close;
  {
    std::lock_guard lock(mutex_);
    if (entries_.size() - closing_ < capacity_) return true;
    Entry* chosen = ChooseToClose();
    if (!chosen) return false;
    chosen->closing = true;
    ++closing_;
    close = chosen->close;
  }
  close();
  return true;
}

ConnectionTable::Id ConnectionTable::Enter(std::function<void()> close) {
  std::lock_guard lock(mutex_);
  const Id id = next_++;
  entries_.emplace(id, Entry{std::move(close), ConnectionPhase::AwaitingHead, std::chrono::steady_clock::now()});
  return id;
}

void ConnectionTable::Mark(Id id, ConnectionPhase phase) {
  std::lock_guard lock(mutex_);
  const auto entry = entries_.find(id);
  if (entry == entries_.end()) return;
  entry->second.phase = phase;
  entry->second.since = std::chrono::steady_clock::now();
}

void ConnectionTable::Leave(Id id) {
  std::lock_guard lock(mutex_);
  const auto entry = entries_.find(id);
  if (entry == entries_.end()) return;
  if (entry->second.closing) --closing_;
  entries_.erase(entry);
}

std::size_t ConnectionTable::Open() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

std::size_t ConnectionCapacity(std::size_t wanted) {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return wanted;
  const rlim_t needed = static_cast<rlim_t>(wanted) + kFilesKept;
  if (files.rlim_cur < needed && files.rlim_cur != RLIM_INFINITY) {
    rlimit raised = files;
    raised.rlim_cur = files.rlim_max == RLIM_INFINITY ? needed : std::min(needed, files.rlim_max);
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) files = raised;
  }
  if (files.rlim_cur == RLIM_INFINITY || files.rlim_cur >= needed) return wanted;
  // A low limit: the connections get what the service's own files leave, or half of it.
  const rlim_t left = files.rlim_cur > 2 * kFilesKept ? files.rlim_cur - kFilesKept : files.rlim_cur / 2;
  return static_cast<std::size_t>(std::max<rlim_t>(left, 1));
}

}  // namespace vantorel::service
