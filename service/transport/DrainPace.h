#pragma once
// How fast refused bodies are read off the wire, all connections together.
// Reading them lets their senders see the refusal; reading them slowly
// keeps senders who only want to burn the machine waiting on the socket.
#include <chrono>
#include <cstddef>
#include <mutex>

namespace vantorel::service {

class DrainPace {
 public:
  explicit DrainPace(std::size_t bytesPerSecond) : bytesPerSlot_(bytesPerSecond * kSlot.count() / 1000) {}

  // Zero when `bytes` may be read now (they are counted), else how long to
  // wait before asking again.
  std::chrono::milliseconds Take(std::size_t bytes);

 private:
  static constexpr std::chrono::milliseconds kSlot{100};
  const std::size_t bytesPerSlot_;
  std::mutex mutex_;
  std::chrono::steady_clock::time_point slotEnd_{};
  std::size_t used_ = 0;
};

}  // namespace vantorel::service
