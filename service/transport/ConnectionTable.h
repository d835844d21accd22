#pragma once
// Every open connection and what it is doing, so that a full service can
// let a newcomer in by closing a connection that only holds a place: idle
// sockets cannot keep the door shut.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <unordered_map>

namespace vantorel::service {

enum class ConnectionPhase {
  Leaving,       // refused: reading what is left of a body, or shutting down
  AwaitingHead,  // from accept until the first request's head is read
  Idle,          // kept alive, waiting for the next request
  Busy,          // reading a body, working or replying
};
inline constexpr std::size_t kWaitingPhases = 3;  // the phases before Busy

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

 private:
  // The connections of each waiting phase in the order they entered it, so
  // the one to close is always at a front.
  using Queue = std::list<Id>;
  struct Entry {
    std::function<void()> close;
    ConnectionPhase phase = ConnectionPhase::AwaitingHead;
    Queue::iterator place;  // in queues_[phase] while waiting and not closing
    bool closing = false;
  };
  void Enqueue(Id id, Entry& entry);
  void Unqueue(Entry& entry);
  static bool Waiting(ConnectionPhase phase) { return static_cast<std::size_t>(phase) < kWaitingPhases; }

  const std::size_t capacity_;
  std::mutex mutex_;
  std::unordered_map<Id, Entry> entries_;
  std::array<Queue, kWaitingPhases> queues_;
  std::size_t closing_ = 0;
  Id next_ = 0;
};

// Connections this process can hold: the open-file limit (raised to its hard
// limit as far as `wanted` needs) less the files the service keeps for
// itself, at most `wanted`.
std::size_t ConnectionCapacity(std::size_t wanted);

}  // namespace vantorel::service
