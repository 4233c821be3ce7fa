/*
 * Asks the system for the affinity mask and counts its bits, and falls back to the hardware's
 * thread count if that fails.
 */
#include "platform/CpuCount.h"

#include <algorithm>
#include <cstdint>
#include <thread>

#if defined(__linux__)
#include <cerrno>
#include <sched.h>
#elif defined(_WIN32)
#include "platform/WindowsApi.h"

#include <bit>
#endif

namespace platform {

unsigned UsableCpuCount()
{
#if defined(__linux__)
    // The mask may be larger than the default set on machines with very many CPUs.
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 16); cpus *= 2) {
        // A set of variable size must be measured with the _S macros and counted before it is
        // freed.
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set)
            break;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        const int result = sched_getaffinity(0, size, set);
        const int count = result == 0 ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (result == 0)
            return unsigned(count);
        // EINVAL means the set is too small for the kernel's mask, so a doubled one is tried.
        if (errno != EINVAL)
            break;
    }
#elif defined(_WIN32)
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return unsigned(std::popcount(std::uint64_t(process)));
#endif
    // hardware_concurrency() may return 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace platform
