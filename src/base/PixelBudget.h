#pragma once
// Decoded pixels the whole process holds at once. One picture may have up to
// kMaxPicturePixels, but many large ones decoded in parallel would add up to
// gigabytes; past the budget a picture is refused rather than decoded.
#include <cstdint>
#include <memory>
#include <optional>

namespace vantorel {

// The largest picture, and everyday photos beside it.
inline constexpr std::int64_t kPixelsInFlightBudget = 96 * 1024 * 1024;

// Pixels counted against the budget until the last copy of the lease goes.
class PixelLease {
 public:
  PixelLease() = default;

 private:
  friend std::optional<PixelLease> ReservePixels(std::int64_t pixels);
  struct Held;
  std::shared_ptr<const Held> held_;
};

// A lease on `pixels`, nothing when they do not fit in what is left of the budget.
std::optional<PixelLease> ReservePixels(std::int64_t pixels);
// Pixels currently leased, for tests and figures.
std::int64_t PixelsInFlight();

}  // namespace vantorel
