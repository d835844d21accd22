#include "ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace vantorel::service {
namespace {

// Worker threads for the whole process, one per core beside the caller's
// own; starting threads for every layer costs more than small layers take.
class WorkerPool {
 public:
  static WorkerPool& Shared() {
    static WorkerPool pool(std::max(1u, std::thread::hardware_concurrency()) - 1);
    return pool;
  }

  std::size_t Workers() const { return workers_.size(); }

  void Post(std::function<void()> task) {
    {
      const std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
  }

  ~WorkerPool() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
  }

 private:
  explicit WorkerPool(unsigned count) {
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
  }

  void Work() {
    for (;;) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::jthread> workers_;  // last: joined before the rest goes
};

// The parts of one ParallelFor call. Whoever comes first takes the next
// part, the caller included: when the workers are busy with other requests'
// parts, the caller does its own instead of waiting for them.
class Parts {
 public:
  Parts(std::size_t count, std::size_t step, const std::function<void(std::size_t, std::size_t)>& body)
      : count_(count), step_(step), left_((count + step - 1) / step), body_(body) {}

  // Runs parts until none is left to take.
  void Work() {
    for (;;) {
      const std::size_t begin = next_.fetch_add(step_);
      if (begin >= count_) return;
      body_(begin, std::min(count_, begin + step_));
      const std::lock_guard lock(mutex_);
      if (--left_ == 0) finished_.notify_all();
    }
  }
  void WaitForAll() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return left_ == 0; });
  }

 private:
  const std::size_t count_;
  const std::size_t step_;
  std::atomic<std::size_t> next_{0};
  std::mutex mutex_;
  std::condition_variable finished_;
  std::size_t left_;
  const std::function<void(std::size_t, std::size_t)>& body_;
};

}  // namespace

void ParallelFor(std::size_t count, std::size_t costPerItem,
                 const std::function<void(std::size_t, std::size_t)>& body) {
  constexpr std::size_t kWorthSharing = 1 << 16;
  WorkerPool& pool = WorkerPool::Shared();
  const std::size_t parts =
      std::min(pool.Workers() + 1, std::max<std::size_t>(1, count * costPerItem / kWorthSharing));
  if (parts <= 1 || count < 2) {
    body(0, count);
    return;
  }
  // Posted tasks hold the parts alive until they have run, even after the
  // caller has done every part itself and returned.
  const auto shared = std::make_shared<Parts>(count, (count + parts - 1) / parts, body);
  for (std::size_t helper = 1; helper < parts; ++helper) pool.Post([shared] { shared->Work(); });
  shared->Work();
  shared->WaitForAll();
}

}  // namespace vantorel::service
