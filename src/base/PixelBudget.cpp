/*
 * Counts leased pixel bytes in one process-wide atomic: ReservePixelBytes adds to it, and Held's
 * destructor subtracts when the last copy of a lease goes.
 */
#include "base/PixelBudget.h"

#include <atomic>

namespace vantorel {
namespace {

std::atomic<std::int64_t> inFlight = 0;

}  // namespace

struct PixelLease::Held {
  explicit Held(std::int64_t count) : bytes(count) {}
  ~Held() { inFlight -= bytes; }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  std::int64_t bytes;
};

std::optional<PixelLease> ReservePixelBytes(std::int64_t bytes) {
  std::int64_t before = inFlight.load();
  do {
    // A failed exchange reloads `before`, so this check reruns against the current total.
    if (bytes < 0 || before + bytes > kPixelBytesInFlightBudget) return std::nullopt;
  } while (!inFlight.compare_exchange_weak(before, before + bytes));
  PixelLease lease;
  lease.held_ = std::make_shared<const PixelLease::Held>(bytes);
  return lease;
}

std::int64_t PixelBytesInFlight() { return inFlight.load(); }

}  // namespace vantorel
