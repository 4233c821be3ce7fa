/*
 * Finds the best vector level the processor runs by trying the levels from the highest down.
 * Builds without the GNU-style x86 checks report scalar only.
 */
#include "base/SimdLevel.h"

namespace vtex {

bool SimdLevelRuns(SimdLevel level)
{
    switch (level) {
    case SimdLevel::Scalar: return true;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // The explicit initialisation makes the check valid even before static constructors have run.
    case SimdLevel::Sse2: __builtin_cpu_init(); return __builtin_cpu_supports("sse2");
    case SimdLevel::Avx2: __builtin_cpu_init(); return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    default: return false;
#endif
    }
    return false;
}

SimdLevel DetectedSimdLevel()
{
    // Worked out on the first call and then kept; the language makes this initialisation
    // thread-safe.
    static const SimdLevel level = SimdLevelRuns(SimdLevel::Avx2)   ? SimdLevel::Avx2
                                   : SimdLevelRuns(SimdLevel::Sse2) ? SimdLevel::Sse2
                                                                    : SimdLevel::Scalar;
    return level;
}

const char* SimdLevelName(SimdLevel level)
{
    switch (level) {
    case SimdLevel::Scalar: return "scalar";
    case SimdLevel::Sse2: return "SSE2";
    case SimdLevel::Avx2: return "AVX2";
    }
    return "?";
}

}  // namespace vtex
