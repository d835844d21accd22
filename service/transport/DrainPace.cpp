/*
 * Grants bytes from one allowance per 100 ms slot, shared by all callers; a refused call learns
 * how long the current slot still runs.
 */
#include "service/transport/DrainPace.h"

namespace vantorel::service {

std::chrono::milliseconds DrainPace::Take(std::size_t bytes) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  if (now >= slotEnd_) {
    slotEnd_ = now + kSlot;
    used_ = 0;
  }
  if (used_ + bytes <= bytesPerSlot_) {
    used_ += bytes;
    return std::chrono::milliseconds::zero();
  }
  // Rounding up keeps a sub-millisecond remainder from coming back as zero, which callers read as
  // granted.
  return std::chrono::ceil<std::chrono::milliseconds>(slotEnd_ - now);
}

}  // namespace vantorel::service
