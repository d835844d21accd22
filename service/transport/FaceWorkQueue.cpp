/*
 * Runs submitted jobs on a fixed pool of worker threads fed from one mutex-guarded deque.
 * TrySubmit appends a job and wakes one worker, and refuses when the queue is full or stopping.
 * Each worker pops from the front, so jobs start in submission order, and runs the job outside the
 * lock so other workers can keep taking jobs. The destructor sets the stop flag, empties the
 * queue, wakes every worker and joins them.
 */
#include "service/transport/FaceWorkQueue.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace vantorel::service {

FaceWorkQueue::FaceWorkQueue(std::size_t threads, std::size_t maxQueued) : maxQueued_(maxQueued) {
  // At least one worker is started, so a thread count of zero still gives a pool that serves.
  for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) threads_.emplace_back([this] { Serve(); });
}

FaceWorkQueue::~FaceWorkQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool FaceWorkQueue::TrySubmit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || queue_.size() >= maxQueued_) return false;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void FaceWorkQueue::Serve() {
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping wins over queued work; the destructor has already cleared the queue anyway.
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // A job answers its own request's failures; whatever else escapes must
    // not take the thread, and with it the process, down.
    try {
      job();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "face work failed: %s\n", error.what());
    } catch (...) {
      std::fprintf(stderr, "face work failed: unknown exception\n");
    }
  }
}

// hardware_concurrency may report 0 when it cannot tell; the floor of 1 keeps the pool from being
// empty.
std::size_t FaceWorkThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace vantorel::service
