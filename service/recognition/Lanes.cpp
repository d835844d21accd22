/*
 * Decides once whether the AVX-512 kernels run: the processor must report all four extensions, and
 * VANTOREL_AVX512 must not be exactly "0".
 */
#include "Lanes.h"

#include <cstdlib>
#include <string_view>

namespace vantorel::service {
namespace {

bool KeptToAvx2() {
  const char* choice = std::getenv("VANTOREL_AVX512");
  return choice && std::string_view(choice) == "0";
}

}  // namespace

bool WideLanesAvailable() {
  // Worked out on the first call only, so later changes to the variable have no effect.
  static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                                __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
                                !KeptToAvx2();
  return available;
}

}  // namespace vantorel::service
