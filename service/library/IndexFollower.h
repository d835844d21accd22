#pragma once
// Keeps the descriptor index current with the changes other services on a
// shared store announce. An announcement is a hint of what to read again,
// never a fact: any role that can connect to the database can send one. So
// a group is dropped only when the store holds none of it, a flood of
// "everything" costs one whole read at a time, and a read that fails is
// tried again, the whole library after a pause that grows, until it holds.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

#include "service/library/DescriptorIndex.h"
#include "service/store/FaceStore.h"

namespace vantorel::service {

// Where failed reads are told (the service's log).
using FollowerNotes = std::function<void(std::string_view line)>;

// The pauses before whole reads tried again: the first, doubled after each
// failure up to the longest.
struct RetryPauses {
  std::chrono::milliseconds first{200};
  std::chrono::milliseconds longest{10'000};
};

class IndexFollower {
 public:
  IndexFollower(DescriptorIndex& index, FaceStore& store, FollowerNotes notes, RetryPauses pauses = {});
  ~IndexFollower();
  IndexFollower(const IndexFollower&) = delete;
  IndexFollower& operator=(const IndexFollower&) = delete;

  // Reads again what `change` names: a user or a group at once, the whole
  // library on the follower's own thread.
  void Follow(const LibraryChange& change);
  // Returns once no whole read is asked for or under way.
  void WaitUntilCurrent();

 private:
  // One whole read after those under way, however often asked meanwhile.
  void AskWholeRead();
  void Run();
  // One whole read, with `lock` released meanwhile; a failed one is asked
  // for again, to follow `pauseIfFailed` later.
  bool ReadWhole(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds pauseIfFailed);
  // Waits `pause`, or less when stopping; false when stopping.
  bool Rest(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds pause);

  DescriptorIndex& index_;
  FaceStore& store_;
  const FollowerNotes notes_;
  const RetryPauses pauses_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable current_;
  bool asked_ = false;     // under mutex_
  bool reading_ = false;   // under mutex_
  bool stopping_ = false;  // under mutex_
  std::thread thread_;
};

}  // namespace vantorel::service
