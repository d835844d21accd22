#pragma once
// The bytes that request bodies may take at once across all connections: a
// body is let in only with room for its declared size, kept until its
// request is answered.
#include <atomic>
#include <cstddef>

namespace vantorel::service {

class BodyBudget {
 public:
  explicit BodyBudget(std::size_t bytes) : bytes_(bytes) {}

  // Room for `bytes` held for as long as it lives.
  class Share {
   public:
    Share() = default;
    Share(Share&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) { other.budget_ = nullptr; }
    Share& operator=(Share&& other) noexcept;
    ~Share() { Release(); }
    explicit operator bool() const { return budget_ != nullptr; }

   private:
    friend class BodyBudget;
    Share(BodyBudget* budget, std::size_t bytes) : budget_(budget), bytes_(bytes) {}
    void Release();
    BodyBudget* budget_ = nullptr;
    std::size_t bytes_ = 0;
  };

  // An empty share when the budget has no room for `bytes` now.
  Share Take(std::size_t bytes);
  std::size_t taken() const { return taken_.load(); }

 private:
  const std::size_t bytes_;
  std::atomic<std::size_t> taken_ = 0;
};

}  // namespace vantorel::service
