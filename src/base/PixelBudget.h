#pragma once
// Bytes of decoded pictures the whole process holds at once, with what the
// decoders hold beside them while decoding. One picture may have up to
// kMaxPicturePixels, at 3 to 11 bytes each, but many large ones decoded in
// parallel would add up to gigabytes; past the budget a picture is refused
// rather than decoded.
#include <cstdint>
#include <memory>
#include <optional>

namespace vantorel {

// The largest picture at its costliest (a progressive JPEG in full colour:
// 3 bytes a pixel for the picture, 6 for libjpeg's coefficients).
inline constexpr std::int64_t kPixelBytesInFlightBudget = 576 * 1024 * 1024;

// Bytes counted against the budget until the last copy of the lease goes.
class PixelLease {
 public:
  PixelLease() = default;

 private:
  friend std::optional<PixelLease> ReservePixelBytes(std::int64_t bytes);
  struct Held;
  std::shared_ptr<const Held> held_;
};

// A lease on `bytes`, nothing when they do not fit in what is left of the budget.
std::optional<PixelLease> ReservePixelBytes(std::int64_t bytes);
// Bytes currently leased, for tests and figures.
std::int64_t PixelBytesInFlight();

}  // namespace vantorel
