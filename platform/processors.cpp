// The processor count: the affinity mask on Linux and Windows, the standard library's count
// elsewhere.
#include "platform/processors.h"

#include <bit>
#include <thread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace tintwell {

unsigned ProcessorCount() {
    unsigned count = 0;
#ifdef _WIN32
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
        count = static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
    }
#elif defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        count = static_cast<unsigned>(CPU_COUNT(&set));
#endif
    if (count == 0) count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : count;
}

}  // namespace tintwell
