#pragma once
// Eight floats the compiler keeps in one AVX register (two SSE ones on
// machines without AVX), for the kernels built for both.

namespace vantorel::service {

typedef float Lanes __attribute__((vector_size(32)));
inline constexpr int kLaneCount = 8;

[[gnu::always_inline]] inline void LoadLanes(Lanes& lanes, const float* at) {
  __builtin_memcpy(&lanes, at, sizeof lanes);
}

[[gnu::always_inline]] inline void StoreLanes(float* at, const Lanes& lanes) {
  __builtin_memcpy(at, &lanes, sizeof lanes);
}

}  // namespace vantorel::service
