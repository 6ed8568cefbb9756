#include "MCCore/internal/MCVectorWidth.h"

namespace mc_internal {

bool RunsVectorWidth(EVectorWidth width) {
  switch (width) {
    case EVectorWidth::kScalar:
      return true;
#if defined(__x86_64__)
    case EVectorWidth::kSse2:
      return true;
    case EVectorWidth::kAvx2:
      // The processor's feature bits, read here rather than by a load-time initialiser;
      // the check includes the system's support for the wide registers.
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#else
    case EVectorWidth::kSse2:
    case EVectorWidth::kAvx2:
      return false;
#endif
  }
  return false;
}

EVectorWidth BestVectorWidth() {
  static const EVectorWidth best = RunsVectorWidth(EVectorWidth::kAvx2)   ? EVectorWidth::kAvx2
                                   : RunsVectorWidth(EVectorWidth::kSse2) ? EVectorWidth::kSse2
                                                                          : EVectorWidth::kScalar;
  return best;
}

}  // namespace mc_internal
