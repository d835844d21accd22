#pragma once
// A feature map as the nets pass it along: height x width x channels floats,
// channels innermost.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace vantorel::service {

// Leaves values made without an initial value as they come: a layer that
// writes every output need not pay for zeroing megabytes first.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  DefaultInitAllocator() = default;
  template <typename U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

struct Tensor {
  int height = 0;
  int width = 0;
  int channels = 0;
  std::vector<float, DefaultInitAllocator<float>> values;

  Tensor() = default;
  Tensor(int h, int w, int c)
      : height(h), width(w), channels(c), values(static_cast<std::size_t>(h) * w * c, 0.0f) {}

  // A tensor whose every value the caller writes before reading any.
  static Tensor ForOverwrite(int h, int w, int c) {
    Tensor tensor;
    tensor.height = h;
    tensor.width = w;
    tensor.channels = c;
    tensor.values.resize(static_cast<std::size_t>(h) * w * c);
    return tensor;
  }

  std::vector<float> Copy() const { return {values.begin(), values.end()}; }

  float* Pixel(int y, int x) { return values.data() + (static_cast<std::size_t>(y) * width + x) * channels; }
  const float* Pixel(int y, int x) const {
    return values.data() + (static_cast<std::size_t>(y) * width + x) * channels;
  }
};

}  // namespace vantorel::service
