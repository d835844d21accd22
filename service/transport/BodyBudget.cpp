/*
 * Shares a fixed byte budget among request bodies through an atomic counter that each Share adds
 * to when taken and subtracts from when released.
 */
#include "service/transport/BodyBudget.h"

#include <utility>

namespace vantorel::service {

BodyBudget::Share& BodyBudget::Share::operator=(Share&& other) noexcept {
  if (this != &other) {
    Release();
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = other.bytes_;
  }
  return *this;
}

void BodyBudget::Share::Release() {
  if (budget_) budget_->taken_ -= bytes_;
  budget_ = nullptr;
}

// Compares against the room left rather than adding, so taken plus bytes cannot overflow; a lost
// race reloads taken and retries.
BodyBudget::Share BodyBudget::Take(std::size_t bytes) {
  std::size_t taken = taken_.load();
  do {
    if (bytes > bytes_ - taken) return {};
  } while (!taken_.compare_exchange_weak(taken, taken + bytes));
  return Share(this, bytes);
}

}  // namespace vantorel::service
