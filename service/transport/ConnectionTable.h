#pragma once
// Every open connection and what it is doing, so that a full service can
// let a newcomer in by closing a connection that only holds a place: idle
// sockets cannot keep the door shut.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace vantorel::service {

enum class ConnectionPhase {
  Leaving,       // refused: reading what is left of a body, or shutting down
  AwaitingHead,  // from accept until the first request's head is read
  Idle,          // kept alive, waiting for the next request
  Busy,          // reading a body, working or replying
};

class ConnectionTable {
 public:
  using Id = std::uint64_t;
  explicit ConnectionTable(std::size_t capacity) : capacity_(capacity) {}

  // Room for one more connection: at once while under capacity, else by
  // closing a leaving one, else the one awaiting its first head the
  // longest, else the longest idle one. False when every connection is busy.
  bool MakeRoom();
  // `close` ends the connection from any thread; the connection enters AwaitingHead.
  Id Enter(std::function<void()> close);
  void Mark(Id id, ConnectionPhase phase);
  void Leave(Id id);

  std::size_t capacity() const { return capacity_; }
  std::size_t Open() const;

 private:
  struct Entry {
    std::function<void()> close;
    ConnectionPhase phase = ConnectionPhase::AwaitingHead;
    std::chrono::steady_clock::time_point since;
    bool closing = false;
  };
  Entry* ChooseToClose();

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::map<Id, Entry> entries_;
  std::size_t closing_ = 0;
  Id next_ = 0;
};

// Connections this process can hold: the open-file limit (raised to its hard
// limit as far as `wanted` needs) less the files the service keeps for
// itself, at most `wanted`.
std::size_t ConnectionCapacity(std::size_t wanted);

}  // namespace vantorel::service
