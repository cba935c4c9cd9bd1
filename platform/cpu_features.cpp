#include "platform/cpu_features.h"

#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
// The header spells its results in C's _Bool, which C++ under clang lacks.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#define TARNWICK_CPU_FROM_LIBC 1
#endif

namespace tarnwick {

bool CpuHasAvx2() {
#if defined(TARNWICK_CPU_FROM_LIBC)
  // "Active": the processor has it and the system saves its registers.
  static const bool have = CPU_FEATURE_ACTIVE(AVX2);
  return have;
#elif defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
#else
  return false;
#endif
}

}  // namespace tarnwick
