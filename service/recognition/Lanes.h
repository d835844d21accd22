#pragma once
// Floats the compiler keeps in vector registers, for the kernels built for
// several instruction sets: eight in one AVX register (two SSE ones on
// machines without AVX), sixteen in one AVX-512 register.

namespace vantorel::service {

typedef float Lanes __attribute__((vector_size(32)));
typedef float WideLanes __attribute__((vector_size(64)));

template <typename V>
inline constexpr int kLanesOf = sizeof(V) / sizeof(float);

inline constexpr int kLaneCount = kLanesOf<Lanes>;

template <typename V>
[[gnu::always_inline]] inline void LoadLanes(V& lanes, const float* at) {
  __builtin_memcpy(&lanes, at, sizeof lanes);
}

template <typename V>
[[gnu::always_inline]] inline void StoreLanes(float* at, const V& lanes) {
  __builtin_memcpy(at, &lanes, sizeof lanes);
}

// Whether this processor runs the AVX-512 kernels; VANTOREL_AVX512=0 keeps
// to AVX2, to compare the two on one machine.
bool WideLanesAvailable();

}  // namespace vantorel::service
