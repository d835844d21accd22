#pragma once
// A fixed set of threads for the face work (decoding, detection,
// descriptors) with a bounded queue: when the queue is full the caller hears
// so at once instead of piling work up.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vantorel::service {

class FaceWorkQueue {
 public:
  FaceWorkQueue(std::size_t threads, std::size_t maxQueued);
  // Jobs still queued are dropped; running ones are waited for.
  ~FaceWorkQueue();
  FaceWorkQueue(const FaceWorkQueue&) = delete;
  FaceWorkQueue& operator=(const FaceWorkQueue&) = delete;

  // False when the queue is full (or the pool is stopping): the job was not taken.
  bool TrySubmit(std::function<void()> job);

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::size_t maxQueued_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// One thread per core, and a queue that lets this many requests wait per thread.
std::size_t FaceWorkThreads();
inline constexpr std::size_t kFaceWorkQueuedPerThread = 16;

}  // namespace vantorel::service
