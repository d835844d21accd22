/*
 * Tracks each connection's phase in a map keyed by increasing ids, with one queue per waiting
 * phase in the order connections entered it. MakeRoom can then close the oldest connection of the
 * least useful phase. Enter, Mark and Leave keep the queues in step with the map. Closing entries
 * leave their queue but stay in the map, uncounted against capacity, until Leave.
 * ConnectionCapacity sizes the table from the open-file limit.
 */
#include "service/transport/ConnectionTable.h"

#include <sys/resource.h>

#include <algorithm>

namespace vantorel::service {
namespace {

// Descriptors kept for the store, the log, the listener, certificates and
// the nets' files.
constexpr rlim_t kFilesKept = 64;

}  // namespace

void ConnectionTable::Enqueue(Id id, Entry& entry) {
  if (!Waiting(entry.phase) || entry.closing) return;
  Queue& queue = queues_[static_cast<std::size_t>(entry.phase)];
  entry.place = queue.insert(queue.end(), id);
}

void ConnectionTable::Unqueue(Entry& entry) {
  if (Waiting(entry.phase) && !entry.closing) queues_[static_cast<std::size_t>(entry.phase)].erase(entry.place);
}

bool ConnectionTable::MakeRoom() {
  std::function<void()> close;
  {
    std::lock_guard lock(mutex_);
    // Closing connections are not counted, so one that is being closed frees its place at once.
    if (entries_.size() - closing_ < capacity_) return true;
    // queues_ follows the enum order, so Leaving is tried before AwaitingHead, then Idle.
    const auto queue = std::find_if(queues_.begin(), queues_.end(), [](const Queue& q) { return !q.empty(); });
    if (queue == queues_.end()) return false;
    Entry& chosen = entries_.at(queue->front());
    Unqueue(chosen);
    chosen.closing = true;
    ++closing_;
    close = chosen.close;
  }
  // Called after the lock is released, so a close that reaches Leave or Mark on this thread does
  // not block on mutex_.
  close();
  return true;
}

ConnectionTable::Id ConnectionTable::Enter(std::function<void()> close) {
  std::lock_guard lock(mutex_);
  const Id id = next_++;
  Entry& entry = entries_[id];
  entry.close = std::move(close);
  Enqueue(id, entry);
  return id;
}

void ConnectionTable::Mark(Id id, ConnectionPhase phase) {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(id);
  if (found == entries_.end()) return;
  Unqueue(found->second);
  found->second.phase = phase;
  Enqueue(id, found->second);
}

void ConnectionTable::Leave(Id id) {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(id);
  if (found == entries_.end()) return;
  Unqueue(found->second);
  if (found->second.closing) --closing_;
  entries_.erase(found);
}

// Example: wanted 1000, soft limit 256, hard limit 512. needed is 1064, and the soft limit rises
// to 512, which is still short, so 448 connections. A soft limit of 100 that cannot rise gives 50.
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
