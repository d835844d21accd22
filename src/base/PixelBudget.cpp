#include "base/PixelBudget.h"

#include <atomic>

namespace vantorel {
namespace {

std::atomic<std::int64_t> inFlight = 0;

}  // namespace

struct PixelLease::Held {
  explicit Held(std::int64_t count) : pixels(count) {}
  ~Held() { inFlight -= pixels; }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  std::int64_t pixels;
};

std::optional<PixelLease> ReservePixels(std::int64_t pixels) {
  std::int64_t before = inFlight.load();
  do {
    if (pixels < 0 || before + pixels > kPixelsInFlightBudget) return std::nullopt;
  } while (!inFlight.compare_exchange_weak(before, before + pixels));
  PixelLease lease;
  lease.held_ = std::make_shared<const PixelLease::Held>(pixels);
  return lease;
}

std::int64_t PixelsInFlight() { return inFlight.load(); }

}  // namespace vantorel
